! A test plug-in in Fortran for the module's helpers that the template does
! not use: msvcrt streams with the file slots, the pause box's kept texts,
! null C strings and replies made from blank-padded variables.
!   write FILE   kalvos_file_text and kalvos_file_format into FILE
!   read FILE    the numbers of FILE through slot 49, and their sum
!   pause MATCH  kalvos_pause_box with a caption and no text
!   boxtexts     the box's stored match, caption and text, null as ""
!   say WORDS    the words joined
!   field        kalvos_show_field on a 4 x 2 array: ends, clamps, NaN, bar, fit
!   badfield     the codes of bad calls, which draw nothing
!   objects      kalvos_solid_brush, kalvos_pen and kalvos_delete_object
!   console      a variable without trailing blanks through kalvos_console
module helpers_plugin
  use kalvos
  use, intrinsic :: ieee_arithmetic, only: ieee_value, ieee_quiet_nan, ieee_positive_inf, ieee_negative_inf
  implicit none
  type(HostServiceTable), pointer :: host => null()
  procedure(kalvos_load_entry), pointer :: check_load => plugin_load
  procedure(kalvos_command_entry), pointer :: check_command => plugin_command
  procedure(kalvos_unload_entry), pointer :: check_unload => plugin_unload

contains

  function plugin_load(reserved, block, services) bind(C, name="KalvosH_Load") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_load
    integer(c_int), value :: reserved
    type(PluginBlock) :: block
    type(c_ptr), value :: services
    type(c_ptr) :: reply
    if (reserved /= 0) continue  ! always 0; this keeps -Wall quiet about it
    call c_f_pointer(services, host)
    call kalvos_set_title(block, "Fortran helpers")
    call kalvos_show_console(host)
    call kalvos_console(host, KALVOS_CONSOLE_REPLACE, "loaded")
    reply = c_null_ptr
  end function

  function plugin_command(count, words) bind(C, name="KalvosH_Command") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_command
    integer(c_int), value :: count
    type(c_ptr), value :: words
    type(c_ptr) :: reply
    character(len=200) :: line
    character(len=:), allocatable :: command, joined
    character(len=8) :: full
    integer(c_int) :: results(6)
    type(c_ptr) :: stream
    integer(c_int) :: written, more, status
    integer :: i, numbers
    real(c_double) :: number, total
    procedure(ReadFileNumber), pointer :: read_number
    procedure(GetPauseBoxMatch), pointer :: get_match
    procedure(GetPauseBoxCaption), pointer :: get_caption
    procedure(GetPauseBoxText), pointer :: get_text

    command = kalvos_word(words, 1)
    line = "Unknown command"
    if (command == "write" .and. count == 2) then
      stream = kalvos_open_file(kalvos_word(words, 2), "w")
      if (.not. c_associated(stream)) then
        reply = kalvos_reply("cannot write " // kalvos_word(words, 2))
        return
      end if
      call kalvos_file_text(host, stream, "1.5 2", written)
      call kalvos_file_format(host, stream, '(2f6.2)', [3.25_c_double, 4.5_c_double], more)
      written = written + more
      call kalvos_file_text(host, stream, achar(10), more)
      written = written + more
      status = kalvos_fclose(stream)
      write(line, '(a, i0, a)') "wrote ", written, " characters"
    else if (command == "read" .and. count == 2) then
      stream = kalvos_open_file(kalvos_word(words, 2), "r")
      if (.not. c_associated(stream)) then
        reply = kalvos_reply("cannot read " // kalvos_word(words, 2))
        return
      end if
      call c_f_procpointer(host%ReadFileNumber, read_number)
      numbers = 0
      total = 0
      do while (c_associated(read_number(number, stream)))
        numbers = numbers + 1
        total = total + number
      end do
      status = kalvos_fclose(stream)
      write(line, '(a, i0, a, f0.2)') "read ", numbers, " numbers, sum ", total
    else if (command == "pause" .and. count == 2) then
      call kalvos_pause_box(host, match=kalvos_word(words, 2), caption="Fortran box")
      line = "armed"
    else if (command == "boxtexts" .and. count == 1) then
      call c_f_procpointer(host%GetPauseBoxMatch, get_match)
      call c_f_procpointer(host%GetPauseBoxCaption, get_caption)
      call c_f_procpointer(host%GetPauseBoxText, get_text)
      line = "[" // kalvos_f_string(get_match()) // "] [" // kalvos_f_string(get_caption()) // "] [" &
             // kalvos_f_string(get_text()) // "]"
    else if (command == "say" .and. count >= 2) then
      joined = kalvos_word(words, 2)
      do i = 3, count
        joined = joined // " " // kalvos_word(words, i)
      end do
      line = joined
    else if (command == "field" .and. count == 1) then
      write(line, '(a, i0)') "field ", show_test_field()
    else if (command == "badfield" .and. count == 1) then
      line = bad_field_codes()
    else if (command == "objects" .and. count == 1) then
      results(1) = CreateTable(2_c_int)
      results(2) = kalvos_solid_brush(host, 0_c_int, kalvos_rgb(10, 20, 300))
      results(3) = kalvos_pen(host, 1_c_int, 3_c_int, kalvos_rgb(1, 2, 3))
      results(4) = kalvos_solid_brush(host, 2_c_int, 0_c_int32_t)  ! out of range
      results(5) = kalvos_delete_object(host, 0_c_int)
      results(6) = kalvos_delete_object(host, 0_c_int)  ! already empty
      write(line, '(6(i0, 1x))') results
    else if (command == "console" .and. count == 1) then
      full = "12345678"
      call kalvos_console(host, KALVOS_CONSOLE_REPLACE, full)
      line = "written"
    end if
    ! line is blank-padded to 200 characters: the reply drops the blanks and ends in a NUL.
    reply = kalvos_reply(line)
  end function

  function plugin_unload() bind(C, name="KalvosH_Unload") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_unload
    type(c_ptr) :: reply
    call kalvos_field_release(host)
    reply = c_null_ptr
  end function

  function CreateTable(size) result(ok)
    integer(c_int), intent(in) :: size
    integer(c_int) :: ok
    procedure(CreateObjectTable), pointer :: create
    call c_f_procpointer(host%CreateObjectTable, create)
    ok = create(size)
  end function

  ! Row 1: lo, hi, below lo, above hi; row 2: NaN, +inf, -inf, the middle.
  function show_test_field() result(code)
    integer(c_int) :: code
    real(c_double) :: a(4, 2)
    a(:, 1) = [0.0_c_double, 1.0_c_double, -5.0_c_double, 7.0_c_double]
    a(:, 2) = [ieee_value(0.0_c_double, ieee_quiet_nan), ieee_value(0.0_c_double, ieee_positive_inf), &
               ieee_value(0.0_c_double, ieee_negative_inf), 0.5_c_double]
    code = kalvos_show_field(host, a, 0.0_c_double, 1.0_c_double, flags=ior(KALVOS_FIELD_FIT, KALVOS_FIELD_COLORBAR))
  end function

  function bad_field_codes() result(text)
    character(len=200) :: text
    real(c_double) :: a(2, 2), empty(0, 3)
    real(c_double), allocatable :: wide(:, :)
    a = 0
    allocate(wide(KALVOS_FIELD_MAX_SIDE + 1, 1))
    wide = 0
    write(text, '(8(i0, 1x))') kalvos_show_field(host, empty, 0.0_c_double, 1.0_c_double), &
      kalvos_show_field(host, a, 1.0_c_double, 1.0_c_double), &
      kalvos_show_field(host, a, 0.0_c_double, ieee_value(0.0_c_double, ieee_quiet_nan)), &
      kalvos_show_field(host, a, -1e308_c_double, 1e308_c_double), &
      kalvos_show_field(host, a, 0.0_c_double, 1e-320_c_double), &
      kalvos_show_field(host, a, 0.0_c_double, 1.0_c_double, "jet"), &
      kalvos_show_field(host, a, 0.0_c_double, 1.0_c_double, flags=4_c_int), &
      kalvos_show_field(host, wide, 0.0_c_double, 1.0_c_double)
  end function

end module helpers_plugin
