! A correct Fortran plug-in linked without -static: its formatted write
! needs libgfortran-5.dll, which neither the plug-in's folder nor the system has.
module runtime_plugin
  use, intrinsic :: iso_c_binding
  implicit none
  character(kind=c_char, len=32), target :: reply_text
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
    integer(c_int), value :: count
    type(c_ptr), value :: words
    type(c_ptr) :: reply
    write(reply_text, '(i0, a)') count, c_null_char
    reply = c_loc(reply_text)
  end function
end module
