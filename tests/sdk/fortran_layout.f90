! The Fortran module's records and tables against kalvos_plugin.h: every
! size and every field offset, the C side from fortran_layout.c. FontSpec is
! packed to 51 bytes in C; its Fortran type has the same offsets and one byte
! of padding at the end.
program fortran_layout
  use kalvos
  implicit none
  interface
    function kalvos_c_layout(name) bind(C) result(value)
      import
      character(kind=c_char), intent(in) :: name(*)
      integer(c_int) :: value
    end function
  end interface

  type(PluginBlock), target :: block
  type(CanvasBitmap), target :: canvas
  type(StereoRect), target :: stereo
  type(ViewSpec), target :: view
  type(HandleRecord), target :: handle
  type(BrushSpec), target :: brush
  type(FontSpec), target :: font
  type(MemorySurface), target :: surface
  type(TextArea), target :: area
  type(HostServiceTable), target :: services
  type(GraphicsFunctionGroup), target :: group
  integer :: failures = 0

  call expect("PluginBlock", int(c_sizeof(block)))
  call expect("PluginBlock.title", offset(c_loc(block), c_loc(block%title)))
  call expect("PluginBlock.reserved1", offset(c_loc(block), c_loc(block%reserved1)))
  call expect("PluginBlock.reserved2", offset(c_loc(block), c_loc(block%reserved2)))
  call expect("CanvasBitmap", int(c_sizeof(canvas)))
  call expect("CanvasBitmap.dc", offset(c_loc(canvas), c_loc(canvas%dc)))
  call expect("CanvasBitmap.bitmap", offset(c_loc(canvas), c_loc(canvas%bitmap)))
  call expect("CanvasBitmap.previous", offset(c_loc(canvas), c_loc(canvas%previous)))
  call expect("CanvasBitmap.width", offset(c_loc(canvas), c_loc(canvas%width)))
  call expect("CanvasBitmap.height", offset(c_loc(canvas), c_loc(canvas%height)))
  call expect("StereoRect", int(c_sizeof(stereo)))
  call expect("StereoRect.parallax", offset(c_loc(stereo), c_loc(stereo%parallax)))
  call expect("StereoRect.rect", offset(c_loc(stereo), c_loc(stereo%rect)))
  call expect("StereoRect.rect.right", offset(c_loc(stereo), c_loc(stereo%rect%right)))
  call expect("ViewSpec", int(c_sizeof(view)))
  call expect("ViewSpec.parallax", offset(c_loc(view), c_loc(view%stereo%parallax)))
  call expect("ViewSpec.rect", offset(c_loc(view), c_loc(view%stereo%rect)))
  call expect("ViewSpec.rect.bottom", offset(c_loc(view), c_loc(view%stereo%rect%bottom)))
  call expect("ViewSpec.orthographic", offset(c_loc(view), c_loc(view%orthographic)))
  call expect("ViewSpec.width", offset(c_loc(view), c_loc(view%width)))
  call expect("ViewSpec.height", offset(c_loc(view), c_loc(view%height)))
  call expect("ViewSpec.zNear", offset(c_loc(view), c_loc(view%zNear)))
  call expect("ViewSpec.zFar", offset(c_loc(view), c_loc(view%zFar)))
  call expect("HandleRecord", int(c_sizeof(handle)))
  call expect("HandleRecord.handle", offset(c_loc(handle), c_loc(handle%handle)))
  call expect("BrushSpec", int(c_sizeof(brush)))
  call expect("BrushSpec.brush", offset(c_loc(brush), c_loc(brush%brush)))
  call expect("BrushSpec.color", offset(c_loc(brush), c_loc(brush%color)))
  call expect("FontSpec", int(c_sizeof(font)) - 1)
  call expect("FontSpec.font", offset(c_loc(font), c_loc(font%font)))
  call expect("FontSpec.width", offset(c_loc(font), c_loc(font%width)))
  call expect("FontSpec.height", offset(c_loc(font), c_loc(font%height)))
  call expect("FontSpec.weight", offset(c_loc(font), c_loc(font%weight)))
  call expect("FontSpec.italic", offset(c_loc(font), c_loc(font%italic)))
  call expect("FontSpec.underline", offset(c_loc(font), c_loc(font%underline)))
  call expect("FontSpec.strikeOut", offset(c_loc(font), c_loc(font%strikeOut)))
  call expect("FontSpec.faceName", offset(c_loc(font), c_loc(font%faceName)))
  call expect("MemorySurface", int(c_sizeof(surface)))
  call expect("MemorySurface.window", offset(c_loc(surface), c_loc(surface%window)))
  call expect("MemorySurface.dc", offset(c_loc(surface), c_loc(surface%dc)))
  call expect("MemorySurface.bitmap", offset(c_loc(surface), c_loc(surface%bitmap)))
  call expect("MemorySurface.width", offset(c_loc(surface), c_loc(surface%width)))
  call expect("MemorySurface.height", offset(c_loc(surface), c_loc(surface%height)))
  call expect("TextArea", int(c_sizeof(area)))
  call expect("TextArea.surface", offset(c_loc(area), c_loc(area%surface)))
  call expect("TextArea.surface.height", offset(c_loc(area), c_loc(area%surface%height)))
  call expect("TextArea.background", offset(c_loc(area), c_loc(area%background)))
  call expect("TextArea.line", offset(c_loc(area), c_loc(area%line)))
  call expect("TextArea.line.bottom", offset(c_loc(area), c_loc(area%line%bottom)))
  call expect("TextArea.format", offset(c_loc(area), c_loc(area%format)))
  call expect("HostServiceTable", int(c_sizeof(services)))
  call expect("HostServiceTable.SetOutputSize", offset(c_loc(services), c_loc(services%SetOutputSize)))
  call expect("HostServiceTable.FitOutputToCanvas", offset(c_loc(services), c_loc(services%FitOutputToCanvas)))
  call expect("HostServiceTable.CopyOutputToClipboard", offset(c_loc(services), c_loc(services%CopyOutputToClipboard)))
  call expect("HostServiceTable.GetOutputWindow", offset(c_loc(services), c_loc(services%GetOutputWindow)))
  call expect("HostServiceTable.SetAnaglyphColors", offset(c_loc(services), c_loc(services%SetAnaglyphColors)))
  call expect("HostServiceTable.GetLeftEyeColor", offset(c_loc(services), c_loc(services%GetLeftEyeColor)))
  call expect("HostServiceTable.GetRightEyeColor", offset(c_loc(services), c_loc(services%GetRightEyeColor)))
  call expect("HostServiceTable.DeleteCanvasBitmap", offset(c_loc(services), c_loc(services%DeleteCanvasBitmap)))
  call expect("HostServiceTable.CreateCanvasBitmap", offset(c_loc(services), c_loc(services%CreateCanvasBitmap)))
  call expect("HostServiceTable.SelectCanvas", offset(c_loc(services), c_loc(services%SelectCanvas)))
  call expect("HostServiceTable.GetCanvasRect", offset(c_loc(services), c_loc(services%GetCanvasRect)))
  call expect("HostServiceTable.DuplicateCanvas", offset(c_loc(services), c_loc(services%DuplicateCanvas)))
  call expect("HostServiceTable.SelectRightEyeCanvas", offset(c_loc(services), c_loc(services%SelectRightEyeCanvas)))
  call expect("HostServiceTable.GetCanvas", offset(c_loc(services), c_loc(services%GetCanvas)))
  call expect("HostServiceTable.GetRightEyeCanvas", offset(c_loc(services), c_loc(services%GetRightEyeCanvas)))
  call expect("HostServiceTable.CreateObjectTable", offset(c_loc(services), c_loc(services%CreateObjectTable)))
  call expect("HostServiceTable.GetObjectTableSize", offset(c_loc(services), c_loc(services%GetObjectTableSize)))
  call expect("HostServiceTable.GetTableObject", offset(c_loc(services), c_loc(services%GetTableObject)))
  call expect("HostServiceTable.DeleteTableObject", offset(c_loc(services), c_loc(services%DeleteTableObject)))
  call expect("HostServiceTable.StoreObject1", offset(c_loc(services), c_loc(services%StoreObject1)))
  call expect("HostServiceTable.StoreObject2", offset(c_loc(services), c_loc(services%StoreObject2)))
  call expect("HostServiceTable.StoreObject3", offset(c_loc(services), c_loc(services%StoreObject3)))
  call expect("HostServiceTable.SelectChannel1", offset(c_loc(services), c_loc(services%SelectChannel1)))
  call expect("HostServiceTable.SelectChannel2", offset(c_loc(services), c_loc(services%SelectChannel2)))
  call expect("HostServiceTable.SelectChannel3", offset(c_loc(services), c_loc(services%SelectChannel3)))
  call expect("HostServiceTable.FillCanvasRect", offset(c_loc(services), c_loc(services%FillCanvasRect)))
  call expect("HostServiceTable.FrameCanvasRect", offset(c_loc(services), c_loc(services%FrameCanvasRect)))
  call expect("HostServiceTable.FillCanvasBox", offset(c_loc(services), c_loc(services%FillCanvasBox)))
  call expect("HostServiceTable.RefreshCanvasRect", offset(c_loc(services), c_loc(services%RefreshCanvasRect)))
  call expect("HostServiceTable.InitStereoRect", offset(c_loc(services), c_loc(services%InitStereoRect)))
  call expect("HostServiceTable.MoveStereoRect", offset(c_loc(services), c_loc(services%MoveStereoRect)))
  call expect("HostServiceTable.FlattenStereoRect", offset(c_loc(services), c_loc(services%FlattenStereoRect)))
  call expect("HostServiceTable.RefreshStereoRect", offset(c_loc(services), c_loc(services%RefreshStereoRect)))
  call expect("HostServiceTable.CopyStereoRect", offset(c_loc(services), c_loc(services%CopyStereoRect)))
  call expect("HostServiceTable.CreateRectStack", offset(c_loc(services), c_loc(services%CreateRectStack)))
  call expect("HostServiceTable.PushStereoRect", offset(c_loc(services), c_loc(services%PushStereoRect)))
  call expect("HostServiceTable.PopStereoRect", offset(c_loc(services), c_loc(services%PopStereoRect)))
  call expect("HostServiceTable.SetViewProjection", offset(c_loc(services), c_loc(services%SetViewProjection)))
  call expect("HostServiceTable.BeginView", offset(c_loc(services), c_loc(services%BeginView)))
  call expect("HostServiceTable.EndView", offset(c_loc(services), c_loc(services%EndView)))
  call expect("HostServiceTable.GetCurrentView", offset(c_loc(services), c_loc(services%GetCurrentView)))
  call expect("HostServiceTable.SetPauseBox", offset(c_loc(services), c_loc(services%SetPauseBox)))
  call expect("HostServiceTable.ClearPauseBox", offset(c_loc(services), c_loc(services%ClearPauseBox)))
  call expect("HostServiceTable.IsPauseBoxSet", offset(c_loc(services), c_loc(services%IsPauseBoxSet)))
  call expect("HostServiceTable.GetPauseBoxMatch", offset(c_loc(services), c_loc(services%GetPauseBoxMatch)))
  call expect("HostServiceTable.GetPauseBoxCaption", offset(c_loc(services), c_loc(services%GetPauseBoxCaption)))
  call expect("HostServiceTable.GetPauseBoxText", offset(c_loc(services), c_loc(services%GetPauseBoxText)))
  call expect("HostServiceTable.WriteFileText", offset(c_loc(services), c_loc(services%WriteFileText)))
  call expect("HostServiceTable.WriteFileFormatted", offset(c_loc(services), c_loc(services%WriteFileFormatted)))
  call expect("HostServiceTable.ReadFileNumber", offset(c_loc(services), c_loc(services%ReadFileNumber)))
  call expect("HostServiceTable.ShowCanvasOrConsole", offset(c_loc(services), c_loc(services%ShowCanvasOrConsole)))
  call expect("HostServiceTable.WriteConsoleText", offset(c_loc(services), c_loc(services%WriteConsoleText)))
  call expect("HostServiceTable.WriteConsoleFormatted", offset(c_loc(services), c_loc(services%WriteConsoleFormatted)))
  call expect("HostServiceTable.GetConsoleControl", offset(c_loc(services), c_loc(services%GetConsoleControl)))
  call expect("GraphicsFunctionGroup", int(c_sizeof(group)))
  call expect("GraphicsFunctionGroup.DeleteHandle", offset(c_loc(group), c_loc(group%DeleteHandle)))
  call expect("GraphicsFunctionGroup.MakeBrush", offset(c_loc(group), c_loc(group%MakeBrush)))
  call expect("GraphicsFunctionGroup.MakeFont", offset(c_loc(group), c_loc(group%MakeFont)))
  call expect("GraphicsFunctionGroup.FillBox", offset(c_loc(group), c_loc(group%FillBox)))
  call expect("GraphicsFunctionGroup.DestroySurface", offset(c_loc(group), c_loc(group%DestroySurface)))
  call expect("GraphicsFunctionGroup.GetOutputWindow", offset(c_loc(group), c_loc(group%GetOutputWindow)))
  call expect("GraphicsFunctionGroup.CreateSurface", offset(c_loc(group), c_loc(group%CreateSurface)))
  call expect("GraphicsFunctionGroup.ShowSurface", offset(c_loc(group), c_loc(group%ShowSurface)))
  call expect("GraphicsFunctionGroup.ClearSurface", offset(c_loc(group), c_loc(group%ClearSurface)))
  call expect("GraphicsFunctionGroup.HideSurface", offset(c_loc(group), c_loc(group%HideSurface)))
  call expect("GraphicsFunctionGroup.ScrollForLine", offset(c_loc(group), c_loc(group%ScrollForLine)))
  call expect("GraphicsFunctionGroup.AdvanceLine", offset(c_loc(group), c_loc(group%AdvanceLine)))
  call expect("GraphicsFunctionGroup.DrawTextLine", offset(c_loc(group), c_loc(group%DrawTextLine)))

  if (failures > 0) then
    print "(i0, a)", failures, " layout differences"
    error stop 1
  end if
  print "(a)", "every size and offset matches kalvos_plugin.h"

contains

  integer function offset(base, field)
    type(c_ptr), intent(in) :: base, field
    offset = int(transfer(field, 0_c_intptr_t) - transfer(base, 0_c_intptr_t))
  end function

  subroutine expect(name, fortran)
    character(len=*), intent(in) :: name
    integer, intent(in) :: fortran
    integer :: c
    c = kalvos_c_layout(name // c_null_char)
    if (c /= fortran) then
      print "(a, a, i0, a, i0)", name, ": C ", c, ", Fortran ", fortran
      failures = failures + 1
    end if
  end subroutine

end program
