! rk4: a Kalvos plug-in in Fortran to start from. It integrates the
! oscillator x'' = -x, x(0) = 1, x'(0) = 0 (exactly x = cos t) with the
! classical Runge-Kutta method and prints a table to the console.
!   rk4 STEPS T   integrate from 0 to T in STEPS steps (at most 1000)
!
! The usual Fortran mistakes, and what kalvos-check (and the host) say:
! - No bind(C, name="KalvosH_Command") on an entry point: gfortran exports
!   kalvosh_command_ (or __rk4_plugin_MOD_kalvosh_command in a module).
!   kalvos-check: error: exports "kalvosh_command_", a Fortran compiler's own
!   name for a procedure; the host looks for "KalvosH_Command" and does not
!   find it. fix: In Fortran, name it in the procedure's bind attribute:
!   bind(C, name="KalvosH_Command"), with !GCC$ ATTRIBUTES DLLEXPORT :: on
!   the procedure.
! - A wrong kind or no value on an argument (integer(8), value :: count, or
!   integer(c_int) :: count): the three check_ pointers below make gfortran
!   stop the build: Interface mismatch in procedure pointer assignment:
!   Type mismatch in argument 'count' (INTEGER(4)/INTEGER(8)), or VALUE
!   mismatch in argument 'count'. Without them the number the host passed
!   is read as the address of one. kalvos-check rk4.dll sees
!   nothing wrong (names and imports are right); kalvos-check --run rk4.dll
!   rk4.kvs runs it: FAIL script: The plug-in rk4.dll faulted in
!   KalvosH_Command. ... Exception: access violation (0xC0000005) Address:
!   rk4.dll+0x... (reading 0x00000003), during command 1 "rk4 8 ...". In
!   Kalvos the same fault shows in the fault box. Every int and double
!   argument of an entry point or slot takes value.
! - The Fortran runtime as DLLs (a link without -static): kalvos-check:
!   error: imports libgfortran-5.dll, a DLL of the compiler's runtime that
!   neither the host's folder nor the system has: the host cannot load the
!   plug-in. fix: link the Fortran runtime statically: add -static to
!   gfortran's link line; kalvos_add_plugin does it.
! - A reply that is not NUL-terminated (c_loc of a Fortran string): the
!   status bar shows what follows it in memory. Return kalvos_reply(text).
! The static Fortran runtime keeps a few kernel handles of each load when the
! DLL is unloaded: kalvos-check --run measures that on a reference DLL with
! the same runtime, notes it in its load-unload test and does not count it.
! It matters only for thousands of reloads in one Kalvos session.
module rk4_plugin
  use kalvos
  implicit none
  type(HostServiceTable), pointer :: host => null()
  ! The compiler checks each entry point against its interface in module kalvos.
  procedure(kalvos_load_entry), pointer :: check_load => plugin_load
  procedure(kalvos_command_entry), pointer :: check_command => plugin_command
  procedure(kalvos_unload_entry), pointer :: check_unload => plugin_unload

contains

  ! One classical Runge-Kutta step of y' = f(y) for y = (x, x').
  subroutine rk4_step(y, h)
    real(c_double), intent(inout) :: y(2)
    real(c_double), intent(in) :: h
    real(c_double), dimension(2) :: k1, k2, k3, k4
    k1 = f(y)
    k2 = f(y + h / 2 * k1)
    k3 = f(y + h / 2 * k2)
    k4 = f(y + h * k3)
    y = y + h / 6 * (k1 + 2 * k2 + 2 * k3 + k4)
  end subroutine

  pure function f(y) result(dy)
    real(c_double), intent(in) :: y(2)
    real(c_double) :: dy(2)
    dy = [y(2), -y(1)]
  end function

  function plugin_load(reserved, block, services) bind(C, name="KalvosH_Load") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_load
    integer(c_int), value :: reserved
    type(PluginBlock) :: block
    type(c_ptr), value :: services
    type(c_ptr) :: reply
    procedure(SetOutputSize), pointer :: set_output_size
    if (reserved /= 0) continue  ! always 0; this keeps -Wall quiet about it
    call c_f_pointer(services, host)
    call kalvos_set_title(block, "RK4")
    ! Any slot through its interface: room for the table's whole width.
    call c_f_procpointer(host%SetOutputSize, set_output_size)
    if (set_output_size(480_c_int, 300_c_int) == 0) continue
    call kalvos_show_console(host)
    call kalvos_console(host, KALVOS_CONSOLE_REPLACE, "rk4.dll is loaded. Type: rk4 STEPS T")
    reply = c_null_ptr
  end function

  function plugin_command(count, words) bind(C, name="KalvosH_Command") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_command
    integer(c_int), value :: count
    type(c_ptr), value :: words
    type(c_ptr) :: reply
    integer :: steps, i, status
    real(c_double) :: t_end, h, y(2)
    character(len=80) :: line
    character(len=:), allocatable :: word

    if (kalvos_word(words, 1) /= "rk4" .or. count /= 3) then
      reply = kalvos_reply("Unknown command: try rk4 STEPS T")
      return
    end if
    word = kalvos_word(words, 2)
    read(word, *, iostat=status) steps
    if (status == 0) then
      word = kalvos_word(words, 3)
      read(word, *, iostat=status) t_end
    end if
    if (status /= 0 .or. steps < 1 .or. steps > 1000) then
      reply = kalvos_reply("rk4: STEPS is a whole number from 1 to 1000, T a number")
      return
    end if

    h = t_end / steps
    y = [1.0_c_double, 0.0_c_double]
    call kalvos_console(host, KALVOS_CONSOLE_APPEND, "       t           x       cos t       error")
    do i = 0, steps
      if (i > 0) call rk4_step(y, h)
      ! Slot 52 is variadic: format with write (here inside the helper), then slot 51.
      call kalvos_console_format(host, KALVOS_CONSOLE_APPEND, '(f8.4, 2f12.8, es12.3)', &
                                 [i * h, y(1), cos(i * h), y(1) - cos(i * h)])
    end do
    write(line, '(a, i0, a, es10.3)') "rk4: ", steps, " steps, error at T ", y(1) - cos(t_end)
    reply = kalvos_reply(line)
  end function

  function plugin_unload() bind(C, name="KalvosH_Unload") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_unload
    type(c_ptr) :: reply
    host => null()
    reply = c_null_ptr
  end function

end module rk4_plugin
