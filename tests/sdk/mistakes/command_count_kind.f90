! count declared integer(8): the conformance block stops the build.
module mistake_plugin
  use kalvos
  implicit none
  procedure(kalvos_command_entry), pointer :: check_command => plugin_command
contains
  function plugin_command(count, words) bind(C, name="KalvosH_Command") result(reply)
    !GCC$ ATTRIBUTES DLLEXPORT :: plugin_command
    integer(8), value :: count
    type(c_ptr), value :: words
    type(c_ptr) :: reply
    reply = words
    if (count > 1) reply = c_null_ptr
  end function
end module
