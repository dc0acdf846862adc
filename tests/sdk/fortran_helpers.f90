! A test plug-in in Fortran for the module's helpers that the template does
! not use: msvcrt streams with the file slots, the pause box's kept texts,
! null C strings and replies made from blank-padded variables.
!   write FILE   kalvos_file_text and kalvos_file_format into FILE
!   read FILE    the numbers of FILE through slot 49, and their sum
!   pause MATCH  kalvos_pause_box with a caption and no text
!   boxtexts     the box's stored match, caption and text, null as ""
!   say WORDS    the words joined
module helpers_plugin
  use kalvos
  implicit none
  type(HostServiceTable), pointer :: host => null()

contains

  function plugin_load(reserved, block, services) bind(C, name="KalvosH_Load") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_load
    integer(c_int), value :: reserved
    type(PluginBlock) :: block
    type(c_ptr), value :: services
    type(c_ptr) :: reply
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
    end if
    ! line is blank-padded to 200 characters: the reply drops the blanks and ends in a NUL.
    reply = kalvos_reply(line)
  end function

end module helpers_plugin
