! The validator's reference for the static Fortran runtime: a plug-in that
! does Fortran I/O and leaks nothing itself. What a load and an unload of it
! cost is the runtime's.
module runtime_reference
  use iso_c_binding
  implicit none
  character(len=40, kind=c_char), target :: reply

contains

  function reference_load(reserved, block, services) bind(C, name="KalvosH_Load") result(answer)
    !GCC$ ATTRIBUTES DLLEXPORT :: reference_load
    integer(c_int), value :: reserved
    type(c_ptr), value :: block, services
    type(c_ptr) :: answer
    write(reply, '(a, i0, a)') "loaded ", reserved, c_null_char
    answer = c_null_ptr
  end function

  function reference_command(count, words) bind(C, name="KalvosH_Command") result(answer)
    !GCC$ ATTRIBUTES DLLEXPORT :: reference_command
    integer(c_int), value :: count
    type(c_ptr), value :: words
    type(c_ptr) :: answer
    write(reply, '(i0, a, a)') count, " words", c_null_char
    answer = c_loc(reply)
  end function

  function reference_unload() bind(C, name="KalvosH_Unload") result(answer)
    !GCC$ ATTRIBUTES DLLEXPORT :: reference_unload
    type(c_ptr) :: answer
    answer = c_null_ptr
  end function

end module runtime_reference
