! A Fortran command entry point whose count lacks value: the host passes the
! number, the plug-in reads it as the address of one.
module value_plugin
  use, intrinsic :: iso_c_binding
  implicit none
contains
  function plugin_load(reserved, block, services) bind(C, name="KalvosH_Load") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_load
    integer(c_int), value :: reserved
    type(c_ptr), value :: block, services
    type(c_ptr) :: reply
    reply = c_null_ptr
  end function

  function plugin_command(count, words) bind(C, name="KalvosH_Command") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_command
    integer(c_int) :: count
    type(c_ptr), value :: words
    type(c_ptr) :: reply
    reply = c_null_ptr
    if (count > 2) reply = words
  end function
end module
