! Fortran entry points without bind(C): exported under gfortran's own names,
! kalvosh_load_ and kalvosh_command_.
function kalvosh_load(reserved, block, services) result(reply)
  use, intrinsic :: iso_c_binding
  !GCC$ ATTRIBUTES DLLEXPORT :: kalvosh_load
  integer(c_int), value :: reserved
  type(c_ptr), value :: block, services
  type(c_ptr) :: reply
  reply = c_null_ptr
end function

function kalvosh_command(count, words) result(reply)
  use, intrinsic :: iso_c_binding
  !GCC$ ATTRIBUTES DLLEXPORT :: kalvosh_command
  integer(c_int), value :: count
  type(c_ptr), value :: words
  type(c_ptr) :: reply
  reply = c_null_ptr
end function
