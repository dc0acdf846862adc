! heat: the heat equation u_t = u_xx + u_yy on a plate, explicit in time
! (forward Euler, central differences: FTCS), shown with kalvos_show_field.
! The top edge is held at 1, the other edges at 0; the plate starts at 0
! with a hot square in its middle.
!   run STEPS        advances STEPS steps and shows the plate with its colour bar
!   map NAME         viridis, gray or coolwarm for the next pictures
!   reset            back to the start
! u(i, j) is column i (1 at the left) of row j (1 at the top), as the field
! helper draws it.
module heat_plugin
  use kalvos
  implicit none
  type(HostServiceTable), pointer :: host => null()
  ! The compiler checks each entry point against its interface in module kalvos.
  procedure(kalvos_load_entry), pointer :: check_load => plugin_load
  procedure(kalvos_command_entry), pointer :: check_command => plugin_command
  procedure(kalvos_unload_entry), pointer :: check_unload => plugin_unload

  integer, parameter :: nx = 240, ny = 160
  ! r = dt / h**2; FTCS is stable in two dimensions for r <= 1/4.
  real(c_double), parameter :: r = 0.24_c_double
  real(c_double) :: u(nx, ny), old(nx, ny)  ! the plate now and one step before
  integer :: steps_done = 0
  character(len=16) :: colormap = "viridis"

contains

  subroutine reset_plate()
    u = 0
    u(:, 1) = 1
    u(nx / 2 - 20:nx / 2 + 20, ny / 2 - 20:ny / 2 + 20) = 1
    steps_done = 0
  end subroutine

  ! One FTCS step on the interior; the edges keep their values.
  subroutine step()
    old = u
    u(2:nx - 1, 2:ny - 1) = old(2:nx - 1, 2:ny - 1) + r * (old(1:nx - 2, 2:ny - 1) + old(3:nx, 2:ny - 1) &
                            + old(2:nx - 1, 1:ny - 2) + old(2:nx - 1, 3:ny) - 4 * old(2:nx - 1, 2:ny - 1))
    steps_done = steps_done + 1
  end subroutine

  function show() result(code)
    integer(c_int) :: code
    code = kalvos_show_field(host, u, 0.0_c_double, 1.0_c_double, trim(colormap), &
                             ior(KALVOS_FIELD_FIT, KALVOS_FIELD_COLORBAR))
  end function

  function plugin_load(reserved, block, services) bind(C, name="KalvosH_Load") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_load
    integer(c_int), value :: reserved
    type(PluginBlock) :: block
    type(c_ptr), value :: services
    type(c_ptr) :: reply
    if (reserved /= 0) continue  ! always 0; this keeps -Wall quiet about it
    call c_f_pointer(services, host)
    call kalvos_set_title(block, "Heat equation")
    call reset_plate()
    colormap = "viridis"
    reply = c_null_ptr
  end function

  function plugin_command(count, words) bind(C, name="KalvosH_Command") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_command
    integer(c_int), value :: count
    type(c_ptr), value :: words
    type(c_ptr) :: reply
    character(len=:), allocatable :: command, word
    character(len=120) :: line
    integer :: steps, i, status
    integer(c_int) :: code

    command = kalvos_word(words, 1)
    if (command == "run" .and. count == 2) then
      word = kalvos_word(words, 2)
      read(word, *, iostat=status) steps
      if (status /= 0 .or. steps < 0 .or. steps > 100000) then
        reply = kalvos_reply("run: STEPS is a whole number from 0 to 100000")
        return
      end if
      do i = 1, steps
        call step()
      end do
      code = show()
      if (code /= KALVOS_FIELD_OK) then
        reply = kalvos_reply("heat: " // kalvos_field_error(code))
        return
      end if
      write(line, '(a, i0, a, f6.4, a, f6.4)') "heat: ", steps_done, " steps, t = ", steps_done * r / (nx - 1)**2, &
        ", middle ", u(nx / 2, ny / 2)
      reply = kalvos_reply(line)
    else if (command == "map" .and. count == 2) then
      word = kalvos_word(words, 2)
      if (word /= "viridis" .and. word /= "gray" .and. word /= "coolwarm") then
        reply = kalvos_reply("map: viridis, gray or coolwarm")
        return
      end if
      colormap = word
      reply = kalvos_reply("heat: " // kalvos_field_error(show()))
    else if (command == "reset" .and. count == 1) then
      call reset_plate()
      reply = kalvos_reply("heat: " // kalvos_field_error(show()))
    else
      reply = kalvos_reply("Unknown command: try run STEPS, map NAME or reset")
    end if
  end function

  function plugin_unload() bind(C, name="KalvosH_Unload") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_unload
    type(c_ptr) :: reply
    call kalvos_field_release(host)  ! the helper's canvas
    host => null()
    reply = c_null_ptr
  end function

end module heat_plugin
