! Kalvos plug-in interface for Fortran (module kalvos), by ISO_C_BINDING.
!
! The same contract as kalvos_plugin.h: the records as bind(C) types, the two
! tables of host functions as bind(C) types of C function pointers, and an
! abstract interface, named as the slot in the C header, for every slot that
! is not variadic. Helpers below cover what Fortran makes awkward: C strings,
! replies that outlive the call, and formatting (slots 48 and 52 are C
! variadic functions, which Fortran cannot call: format with write, then use
! the plain text slot, as kalvos_console_format and kalvos_file_format do).
!
! The entry points. The host calls them by their exact C names with the cdecl
! convention; bind(C, name=...) gives the name, the attribute exports it.
! Without bind(C) gfortran names a procedure kalvosh_load_, which the host
! never finds. int arguments come by value: leave out value and count is read
! as an address.
!
!   module my_plugin
!     use kalvos
!     implicit none
!     type(HostServiceTable), pointer :: host => null()
!     ! The compiler checks the entry points against their interfaces below.
!     procedure(kalvos_load_entry), pointer :: check_load => plugin_load
!     procedure(kalvos_command_entry), pointer :: check_command => plugin_command
!     procedure(kalvos_unload_entry), pointer :: check_unload => plugin_unload
!   contains
!     function plugin_load(reserved, block, services) bind(C, name="KalvosH_Load") result(reply)
!       !GCC$ ATTRIBUTES DLLEXPORT :: plugin_load
!       integer(c_int), value :: reserved
!       type(PluginBlock) :: block        ! the host's block, by address
!       type(c_ptr), value :: services
!       type(c_ptr) :: reply
!       call c_f_pointer(services, host)  ! lives as long as the host: keep it
!       call kalvos_set_title(block, "My plug-in")
!       call kalvos_show_console(host)
!       call kalvos_console(host, KALVOS_CONSOLE_REPLACE, "loaded")
!       reply = c_null_ptr                ! no reply
!     end function
!
!     function plugin_command(count, words) bind(C, name="KalvosH_Command") result(reply)
!       !GCC$ ATTRIBUTES DLLEXPORT :: plugin_command
!       integer(c_int), value :: count    ! number of words, at least 1
!       type(c_ptr), value :: words       ! char**: read them with kalvos_word
!       type(c_ptr) :: reply
!       if (kalvos_word(words, 1) == "hello") then
!         reply = kalvos_reply("Hello from Fortran")
!       else
!         reply = kalvos_reply("unknown command")
!       end if
!     end function
!
!     function plugin_unload() bind(C, name="KalvosH_Unload") result(reply)
!       !GCC$ ATTRIBUTES DLLEXPORT :: plugin_unload
!       type(c_ptr) :: reply
!       host => null()
!       reply = c_null_ptr                ! null agrees to the unload
!     end function
!   end module
!
! Link the Fortran runtime statically (kalvos_add_plugin does): the host's
! folder has no libgfortran-5.dll or libquadmath-0.dll. A reply is a C
! pointer to a NUL-terminated text that must stay valid until the next call
! into the plug-in: kalvos_reply makes one and keeps it.
module kalvos
  use, intrinsic :: iso_c_binding
  use, intrinsic :: ieee_arithmetic, only: ieee_is_nan, ieee_is_finite
  implicit none
  private :: reply_text, title_text, pause_texts, keep, text_of
  private :: BitmapInfoHeader, field_canvas, field_bar, field_numbers, ieee_is_nan, ieee_is_finite
  private :: gdi_set_dib_bits, gdi_solid_brush, gdi_pen, gdi_delete_object, gdi_set_bk_mode, gdi_set_text_color
  private :: user_draw_text, stored

  integer, parameter :: KALVOS_TEXT_SIZE = 260        ! bytes of a text buffer, NUL included
  integer(c_int), parameter :: KALVOS_CONSOLE_REPLACE = 0  ! the text replaces the console's text
  integer(c_int), parameter :: KALVOS_CONSOLE_APPEND = 1   ! appended as a new last line

  ! ==== Records ==============================================================
  ! Handles (HDC, HBITMAP, HGDIOBJ, HWND, HBRUSH, HFONT) and FILE* are c_ptr;
  ! COLORREF is integer(c_int32_t) with red in the low byte.

  type, bind(C) :: RECT
    integer(c_int) :: left, top, right, bottom  ! right and bottom exclusive
  end type

  ! The host's block: write title (a C string, see kalvos_set_title).
  type, bind(C) :: PluginBlock
    type(c_ptr) :: title
    integer(c_int32_t) :: reserved1, reserved2
  end type

  ! A canvas made by the host (slots 8 and 11): c_f_pointer the c_ptr to read it.
  type, bind(C) :: CanvasBitmap
    type(c_ptr) :: dc        ! memory drawing context
    type(c_ptr) :: bitmap    ! selected into dc
    type(c_ptr) :: previous  ! what bitmap displaced in dc
    integer(c_int) :: width, height
  end type

  type, bind(C) :: StereoRect
    integer(c_int) :: parallax  ! pixels from the left-eye copy to the right-eye copy
    type(RECT) :: rect          ! the left-eye rectangle
  end type

  ! The C record begins with parallax and rect; here they are the StereoRect
  ! stereo, so that view%stereo goes to the slots that take a StereoRect.
  type, bind(C) :: ViewSpec
    type(StereoRect) :: stereo
    integer(c_int) :: orthographic
    real(c_double) :: width, height, zNear, zFar
  end type

  type, bind(C) :: HandleRecord
    type(c_ptr) :: handle
  end type

  type, bind(C) :: BrushSpec
    type(c_ptr) :: brush
    integer(c_int32_t) :: color
  end type

  ! The C record is packed to 51 bytes; this one has the same offsets and one
  ! byte of padding at its end, which the host never reads.
  type, bind(C) :: FontSpec
    type(c_ptr) :: font
    integer(c_int) :: width, height, weight
    integer(c_signed_char) :: italic, underline, strikeOut
    character(kind=c_char) :: faceName(32)
  end type

  type, bind(C) :: MemorySurface
    type(c_ptr) :: window, dc, bitmap
    integer(c_int) :: width, height
  end type

  type, bind(C) :: TextArea
    type(MemorySurface) :: surface
    type(c_ptr) :: background  ! a BrushSpec, or null
    type(RECT) :: line
    integer(c_int32_t) :: format
  end type

  ! ==== HostServiceTable: 54 slots, in order ================================
  ! Call a slot through a procedure pointer of its interface:
  !   procedure(CreateCanvasBitmap), pointer :: create
  !   call c_f_procpointer(host%CreateCanvasBitmap, create)
  !   canvas = create(320_c_int, 200_c_int)
  type, bind(C) :: HostServiceTable
    type(c_funptr) :: SetOutputSize, FitOutputToCanvas, CopyOutputToClipboard, GetOutputWindow  ! 0-3
    type(c_funptr) :: SetAnaglyphColors, GetLeftEyeColor, GetRightEyeColor                       ! 4-6
    type(c_funptr) :: DeleteCanvasBitmap, CreateCanvasBitmap, SelectCanvas, GetCanvasRect          ! 7-10
    type(c_funptr) :: DuplicateCanvas, SelectRightEyeCanvas, GetCanvas, GetRightEyeCanvas          ! 11-14
    type(c_funptr) :: CreateObjectTable, GetObjectTableSize, GetTableObject, DeleteTableObject     ! 15-18
    type(c_funptr) :: StoreObject1, StoreObject2, StoreObject3                                     ! 19-21
    type(c_funptr) :: SelectChannel1, SelectChannel2, SelectChannel3                               ! 22-24
    type(c_funptr) :: FillCanvasRect, FrameCanvasRect, FillCanvasBox, RefreshCanvasRect            ! 25-28
    type(c_funptr) :: InitStereoRect, MoveStereoRect, FlattenStereoRect, RefreshStereoRect         ! 29-32
    type(c_funptr) :: CopyStereoRect, CreateRectStack, PushStereoRect, PopStereoRect               ! 33-36
    type(c_funptr) :: SetViewProjection, BeginView, EndView, GetCurrentView                        ! 37-40
    type(c_funptr) :: SetPauseBox, ClearPauseBox, IsPauseBoxSet                                    ! 41-43
    type(c_funptr) :: GetPauseBoxMatch, GetPauseBoxCaption, GetPauseBoxText                        ! 44-46
    type(c_funptr) :: WriteFileText
    type(c_funptr) :: WriteFileFormatted  ! 48: variadic, not callable from Fortran: kalvos_file_format
    type(c_funptr) :: ReadFileNumber, ShowCanvasOrConsole, WriteConsoleText                        ! 49-51
    type(c_funptr) :: WriteConsoleFormatted  ! 52: variadic, not callable from Fortran: kalvos_console_format
    type(c_funptr) :: GetConsoleControl                                                            ! 53
  end type

  ! ==== GraphicsFunctionGroup: 13 slots of the older interface ==============
  type, bind(C) :: GraphicsFunctionGroup
    type(c_funptr) :: DeleteHandle, MakeBrush, MakeFont, FillBox, DestroySurface   ! 0-4
    type(c_funptr) :: GetOutputWindow, CreateSurface, ShowSurface, ClearSurface    ! 5-8
    type(c_funptr) :: HideSurface, ScrollForLine, AdvanceLine, DrawTextLine        ! 9-12
  end type

  ! ==== Slot interfaces =====================================================
  ! Texts passed in are C strings: a Fortran string ends in c_null_char
  ! ("text"//c_null_char) or comes from kalvos_c_string. Optional records are
  ! passed as null when left out (slots 10, 28, 33, 35).
  abstract interface
    function SetOutputSize(width, height) bind(C) result(ok)
      import
      integer(c_int), value :: width, height
      integer(c_int) :: ok
    end function
    function FitOutputToCanvas() bind(C) result(ok)
      import
      integer(c_int) :: ok
    end function
    function CopyOutputToClipboard() bind(C) result(ok)
      import
      integer(c_int) :: ok
    end function
    function GetOutputWindow() bind(C) result(window)  ! also GraphicsFunctionGroup slot 5
      import
      type(c_ptr) :: window
    end function
    subroutine SetAnaglyphColors(left, right) bind(C)
      import
      integer(c_int32_t), value :: left, right
    end subroutine
    function GetLeftEyeColor() bind(C) result(color)
      import
      integer(c_int32_t) :: color
    end function
    function GetRightEyeColor() bind(C) result(color)
      import
      integer(c_int32_t) :: color
    end function
    subroutine DeleteCanvasBitmap(canvas) bind(C)
      import
      type(c_ptr), value :: canvas
    end subroutine
    function CreateCanvasBitmap(width, height) bind(C) result(canvas)
      import
      integer(c_int), value :: width, height
      type(c_ptr) :: canvas
    end function
    subroutine SelectCanvas(canvas, withOpenGL) bind(C)
      import
      type(c_ptr), value :: canvas
      integer(c_int), value :: withOpenGL
    end subroutine
    function GetCanvasRect(rect_out, rect_in) bind(C) result(out)
      import
      type(RECT), intent(out) :: rect_out
      type(RECT), intent(in), optional :: rect_in
      type(c_ptr) :: out
    end function
    function DuplicateCanvas(copyPixels) bind(C) result(canvas)
      import
      integer(c_int), value :: copyPixels
      type(c_ptr) :: canvas
    end function
    subroutine SelectRightEyeCanvas(canvas) bind(C)
      import
      type(c_ptr), value :: canvas
    end subroutine
    function GetCanvas() bind(C) result(canvas)
      import
      type(c_ptr) :: canvas
    end function
    function GetRightEyeCanvas() bind(C) result(canvas)
      import
      type(c_ptr) :: canvas
    end function
    function CreateObjectTable(size) bind(C) result(ok)
      import
      integer(c_int), value :: size
      integer(c_int) :: ok
    end function
    function GetObjectTableSize() bind(C) result(size)
      import
      integer(c_int) :: size
    end function
    function GetTableObject(index) bind(C) result(object)
      import
      integer(c_int), value :: index
      type(c_ptr) :: object
    end function
    function DeleteTableObject(index) bind(C) result(ok)
      import
      integer(c_int), value :: index
      integer(c_int) :: ok
    end function
    function StoreObject1(index, object) bind(C) result(stored)
      import
      integer(c_int), value :: index
      type(c_ptr), value :: object
      type(c_ptr) :: stored
    end function
    function StoreObject2(index, object) bind(C) result(stored)
      import
      integer(c_int), value :: index
      type(c_ptr), value :: object
      type(c_ptr) :: stored
    end function
    function StoreObject3(index, object) bind(C) result(stored)
      import
      integer(c_int), value :: index
      type(c_ptr), value :: object
      type(c_ptr) :: stored
    end function
    function SelectChannel1(index) bind(C) result(ok)
      import
      integer(c_int), value :: index
      integer(c_int) :: ok
    end function
    function SelectChannel2(index) bind(C) result(ok)
      import
      integer(c_int), value :: index
      integer(c_int) :: ok
    end function
    function SelectChannel3(index) bind(C) result(ok)
      import
      integer(c_int), value :: index
      integer(c_int) :: ok
    end function
    function FillCanvasRect(box, index) bind(C) result(ok)
      import
      type(RECT), intent(in) :: box
      integer(c_int), value :: index
      integer(c_int) :: ok
    end function
    function FrameCanvasRect(box, index) bind(C) result(ok)
      import
      type(RECT), intent(in) :: box
      integer(c_int), value :: index
      integer(c_int) :: ok
    end function
    function FillCanvasBox(x, y, width, height, index) bind(C) result(ok)
      import
      integer(c_int), value :: x, y, width, height, index
      integer(c_int) :: ok
    end function
    function RefreshCanvasRect(box, index) bind(C) result(ok)  ! box left out: the whole canvas
      import
      type(RECT), intent(in), optional :: box
      integer(c_int), value :: index
      integer(c_int) :: ok
    end function
    subroutine InitStereoRect(s, shift, left, top, right, bottom) bind(C)
      import
      type(StereoRect), intent(out) :: s
      integer(c_int), value :: shift, left, top, right, bottom
    end subroutine
    subroutine MoveStereoRect(s, shift, dx, dy) bind(C)
      import
      type(StereoRect), intent(inout) :: s
      integer(c_int), value :: shift, dx, dy
    end subroutine
    function FlattenStereoRect(s) bind(C) result(moved)
      import
      type(StereoRect), intent(inout) :: s
      integer(c_int) :: moved
    end function
    subroutine RefreshStereoRect(s, index) bind(C)
      import
      type(StereoRect), intent(in) :: s
      integer(c_int), value :: index
    end subroutine
    function CopyStereoRect(dst, src) bind(C) result(out)  ! src left out: the whole canvas
      import
      type(StereoRect), intent(inout) :: dst
      type(StereoRect), intent(in), optional :: src
      type(c_ptr) :: out
    end function
    function CreateRectStack(capacity) bind(C) result(ok)
      import
      integer(c_int), value :: capacity
      integer(c_int) :: ok
    end function
    function PushStereoRect(s) bind(C) result(ok)  ! s left out: the whole canvas
      import
      type(StereoRect), intent(in), optional :: s
      integer(c_int) :: ok
    end function
    function PopStereoRect(out) bind(C) result(ok)
      import
      type(StereoRect), intent(out) :: out
      integer(c_int) :: ok
    end function
    subroutine SetViewProjection(view, orthographic, width, height, zNear, zFar) bind(C)
      import
      type(ViewSpec), intent(inout) :: view
      integer(c_int), value :: orthographic
      real(c_double), value :: width, height, zNear, zFar
    end subroutine
    ! The host keeps the view's address until EndView: give it the target attribute.
    function BeginView(view, stereo, depthFactor) bind(C) result(ok)
      import
      type(ViewSpec), intent(inout) :: view
      integer(c_int), value :: stereo
      real(c_double), value :: depthFactor
      integer(c_int) :: ok
    end function
    subroutine EndView() bind(C)
    end subroutine
    function GetCurrentView() bind(C) result(view)
      import
      type(c_ptr) :: view
    end function
    ! The host borrows the three texts while the box is armed: kalvos_pause_box keeps copies.
    subroutine SetPauseBox(match, caption, text) bind(C)
      import
      type(c_ptr), value :: match, caption, text
    end subroutine
    subroutine ClearPauseBox() bind(C)
    end subroutine
    function IsPauseBoxSet() bind(C) result(armed)
      import
      integer(c_int) :: armed
    end function
    function GetPauseBoxMatch() bind(C) result(text)
      import
      type(c_ptr) :: text
    end function
    function GetPauseBoxCaption() bind(C) result(text)
      import
      type(c_ptr) :: text
    end function
    function GetPauseBoxText() bind(C) result(text)
      import
      type(c_ptr) :: text
    end function
    function WriteFileText(stream, text) bind(C) result(written)
      import
      type(c_ptr), value :: stream
      character(kind=c_char), intent(in) :: text(*)
      integer(c_int) :: written
    end function
    function ReadFileNumber(out, stream) bind(C) result(read)  ! null at the end of the stream
      import
      real(c_double), intent(inout) :: out
      type(c_ptr), value :: stream
      type(c_ptr) :: read
    end function
    subroutine ShowCanvasOrConsole(showCanvas) bind(C)
      import
      integer(c_int), value :: showCanvas
    end subroutine
    function WriteConsoleText(mode, text) bind(C) result(written)
      import
      integer(c_int), value :: mode
      character(kind=c_char), intent(in) :: text(*)
      integer(c_int) :: written
    end function
    function GetConsoleControl() bind(C) result(window)
      import
      type(c_ptr) :: window
    end function

    ! GraphicsFunctionGroup (slot 5 is GetOutputWindow above).
    function DeleteHandle(record) bind(C) result(same)  ! c_loc of a BrushSpec, FontSpec or surface%bitmap
      import
      type(c_ptr), value :: record
      type(c_ptr) :: same
    end function
    function MakeBrush(brush) bind(C) result(handle)
      import
      type(BrushSpec), intent(inout) :: brush
      type(c_ptr) :: handle
    end function
    function MakeFont(font) bind(C) result(handle)
      import
      type(FontSpec), intent(inout) :: font
      type(c_ptr) :: handle
    end function
    subroutine FillBox(dc, x, y, width, height, brush) bind(C)
      import
      type(c_ptr), value :: dc
      integer(c_int), value :: x, y, width, height
      type(c_ptr), value :: brush
    end subroutine
    subroutine DestroySurface(surface) bind(C)
      import
      type(MemorySurface), intent(inout) :: surface
    end subroutine
    subroutine CreateSurface(surface) bind(C)
      import
      type(MemorySurface), intent(inout) :: surface
    end subroutine
    ! The host reads the surface while it is shown: give it the target and save attributes.
    subroutine ShowSurface(surface) bind(C)
      import
      type(MemorySurface), intent(in) :: surface
    end subroutine
    subroutine ClearSurface(surface, brush) bind(C)
      import
      type(MemorySurface), intent(inout) :: surface
      type(c_ptr), value :: brush
    end subroutine
    subroutine HideSurface() bind(C)
    end subroutine
    subroutine ScrollForLine(area) bind(C)
      import
      type(TextArea), intent(inout) :: area
    end subroutine
    subroutine AdvanceLine(area) bind(C)
      import
      type(TextArea), intent(inout) :: area
    end subroutine
    subroutine DrawTextLine(area, text) bind(C)
      import
      type(TextArea), intent(inout) :: area
      character(kind=c_char), intent(in) :: text(*)
    end subroutine
  end interface

  ! ==== Entry points ========================================================
  ! One interface for each entry point, so that the compiler checks yours.
  ! Point a procedure pointer of each at your procedure, among your module's
  ! declarations before its contains:
  !   procedure(kalvos_load_entry), pointer :: check_load => plugin_load
  !   procedure(kalvos_command_entry), pointer :: check_command => plugin_command
  !   procedure(kalvos_unload_entry), pointer :: check_unload => plugin_unload
  ! A wrong kind or a missing value then stops the build, as gfortran says:
  !   Error: Interface mismatch in procedure pointer assignment at (1):
  !   Type mismatch in argument 'count' (INTEGER(4)/INTEGER(8))
  !   Error: Interface mismatch in procedure pointer assignment at (1):
  !   VALUE mismatch in argument 'count'
  abstract interface
    function kalvos_load_entry(reserved, block, services) bind(C) result(reply)  ! KalvosH_Load
      import
      integer(c_int), value :: reserved
      type(PluginBlock) :: block
      type(c_ptr), value :: services
      type(c_ptr) :: reply
    end function
    function kalvos_command_entry(count, words) bind(C) result(reply)  ! KalvosH_Command
      import
      integer(c_int), value :: count
      type(c_ptr), value :: words
      type(c_ptr) :: reply
    end function
    function kalvos_unload_entry() bind(C) result(reply)  ! KalvosH_Unload
      import
      type(c_ptr) :: reply
    end function
    ! The older generation: KalvosH_FunctionGroup_Graphics, KalvosH_Start, KalvosH_End.
    subroutine kalvos_function_group_graphics_entry(group) bind(C)
      import
      type(c_ptr), value :: group  ! c_f_pointer it to a GraphicsFunctionGroup
    end subroutine
    function kalvos_start_entry(reserved, block) bind(C) result(reply)
      import
      integer(c_int), value :: reserved
      type(PluginBlock) :: block
      type(c_ptr) :: reply
    end function
    function kalvos_end_entry() bind(C) result(agrees)
      import
      integer(c_int) :: agrees
    end function
  end interface

  ! ==== Field and drawing helpers ===========================================
  ! kalvos_show_field(host, a, lo, hi, colormap, flags): as kalvos_field.h's.
  ! a(nx, ny): a(i, j) is the pixel in column i (1 at the left) of row j (1 at
  ! the top), the same memory as C's values[y * nx + x].
  integer(c_int), parameter :: KALVOS_FIELD_FIT = 1       ! fit the output area to the canvas
  integer(c_int), parameter :: KALVOS_FIELD_COLORBAR = 2  ! a colour bar with its numbers
  integer(c_int), parameter :: KALVOS_FIELD_OK = 0
  integer(c_int), parameter :: KALVOS_FIELD_NO_SERVICES = -1  ! C only: a null table
  integer(c_int), parameter :: KALVOS_FIELD_NO_VALUES = -2    ! C only: a null array
  integer(c_int), parameter :: KALVOS_FIELD_BAD_SIZE = -3     ! an empty array
  integer(c_int), parameter :: KALVOS_FIELD_BAD_RANGE = -4    ! lo >= hi, NaN or infinite, or too narrow
  integer(c_int), parameter :: KALVOS_FIELD_BAD_COLORMAP = -5 ! not viridis, gray or coolwarm
  integer(c_int), parameter :: KALVOS_FIELD_BAD_FLAGS = -6
  integer(c_int), parameter :: KALVOS_FIELD_TOO_LARGE = -7    ! larger than a canvas can be
  integer(c_int), parameter :: KALVOS_FIELD_NO_MEMORY = -8
  integer(c_int), parameter :: KALVOS_FIELD_NO_CANVAS = -9    ! the host made no canvas
  integer(c_int), parameter :: KALVOS_FIELD_MAX_SIDE = 16384, KALVOS_FIELD_MAX_PIXELS = 4096 * 4096
  integer(c_int), parameter :: KALVOS_FIELD_BAR_ROOM = 96, KALVOS_FIELD_BAR_MIN_HEIGHT = 64
  integer(c_int32_t), parameter :: KALVOS_FIELD_NAN_COLOR = int(z'00FF00FF', c_int32_t)  ! magenta

  type, bind(C) :: BitmapInfoHeader
    integer(c_int32_t) :: size, width, height
    integer(c_int16_t) :: planes, bitCount
    integer(c_int32_t) :: compression, sizeImage, xPelsPerMeter, yPelsPerMeter, clrUsed, clrImportant
  end type

  ! The platform's calls the helpers make (stdcall, from gdi32 and user32).
  interface
    function gdi_set_dib_bits(dc, x, y, width, height, sx, sy, first, lines, bits, info, usage) &
        bind(C, name="SetDIBitsToDevice") result(copied)
      import
      !GCC$ ATTRIBUTES STDCALL :: gdi_set_dib_bits
      type(c_ptr), value :: dc
      integer(c_int), value :: x, y, width, height, sx, sy, first, lines, usage
      integer(c_int32_t), intent(in) :: bits(*)
      type(BitmapInfoHeader), intent(in) :: info
      integer(c_int) :: copied
    end function
    function gdi_solid_brush(color) bind(C, name="CreateSolidBrush") result(brush)
      import
      !GCC$ ATTRIBUTES STDCALL :: gdi_solid_brush
      integer(c_int32_t), value :: color
      type(c_ptr) :: brush
    end function
    function gdi_pen(style, width, color) bind(C, name="CreatePen") result(pen)
      import
      !GCC$ ATTRIBUTES STDCALL :: gdi_pen
      integer(c_int), value :: style, width
      integer(c_int32_t), value :: color
      type(c_ptr) :: pen
    end function
    function gdi_delete_object(object) bind(C, name="DeleteObject") result(ok)
      import
      !GCC$ ATTRIBUTES STDCALL :: gdi_delete_object
      type(c_ptr), value :: object
      integer(c_int) :: ok
    end function
    function gdi_set_bk_mode(dc, mode) bind(C, name="SetBkMode") result(previous)
      import
      !GCC$ ATTRIBUTES STDCALL :: gdi_set_bk_mode
      type(c_ptr), value :: dc
      integer(c_int), value :: mode
      integer(c_int) :: previous
    end function
    function gdi_set_text_color(dc, color) bind(C, name="SetTextColor") result(previous)
      import
      !GCC$ ATTRIBUTES STDCALL :: gdi_set_text_color
      type(c_ptr), value :: dc
      integer(c_int32_t), value :: color
      integer(c_int32_t) :: previous
    end function
    function user_draw_text(dc, text, length, box, format) bind(C, name="DrawTextA") result(height)
      import
      !GCC$ ATTRIBUTES STDCALL :: user_draw_text
      type(c_ptr), value :: dc
      character(kind=c_char), intent(in) :: text(*)
      integer(c_int), value :: length
      type(RECT), intent(inout) :: box
      integer(c_int32_t), value :: format
      integer(c_int) :: height
    end function
  end interface

  ! The field helper's own canvas (a CanvasBitmap of the host), or null.
  type(c_ptr), save :: field_canvas = c_null_ptr

  ! msvcrt's streams, the only ones the file helpers (slots 47 to 49) accept;
  ! Fortran's own units are not FILE streams.
  interface
    function kalvos_fopen(path, mode) bind(C, name="fopen") result(stream)
      import
      character(kind=c_char), intent(in) :: path(*), mode(*)
      type(c_ptr) :: stream
    end function
    function kalvos_fclose(stream) bind(C, name="fclose") result(status)
      import
      type(c_ptr), value :: stream
      integer(c_int) :: status
    end function
  end interface

  ! Texts that the host borrows: kept here until the helper is called again.
  character(kind=c_char), allocatable, target, save :: reply_text(:), title_text(:)
  character(kind=c_char), allocatable, target, save :: pause_texts(:, :)

contains

  ! The text as a C string: trailing blanks dropped (a Fortran variable pads
  ! with them), a NUL added.
  function kalvos_c_string(text) result(c)
    character(len=*), intent(in) :: text
    character(kind=c_char, len=:), allocatable :: c
    c = trim(text) // c_null_char
  end function

  ! A C string (char*) as a Fortran string; "" for null.
  function kalvos_f_string(p) result(text)
    type(c_ptr), intent(in) :: p
    character(len=:), allocatable :: text
    character(kind=c_char), pointer :: chars(:)
    integer :: n
    interface
      function strlen(s) bind(C, name="strlen") result(n)
        import
        type(c_ptr), value :: s
        integer(c_size_t) :: n
      end function
    end interface
    if (.not. c_associated(p)) then
      text = ""
      return
    end if
    n = int(strlen(p))
    call c_f_pointer(p, chars, [n])
    allocate(character(len=n) :: text)
    text = transfer(chars, text)
  end function

  ! Word i (1 to count) of a command line.
  function kalvos_word(words, i) result(word)
    type(c_ptr), intent(in) :: words
    integer, intent(in) :: i
    character(len=:), allocatable :: word
    type(c_ptr), pointer :: list(:)
    call c_f_pointer(words, list, [i])
    word = kalvos_f_string(list(i))
  end function

  ! Copies text, NUL-terminated, into a kept buffer and returns its address.
  subroutine keep(buffer, text)
    character(kind=c_char), allocatable, intent(inout) :: buffer(:)
    character(len=*), intent(in) :: text
    integer :: n, i
    n = len_trim(text)
    if (allocated(buffer)) deallocate(buffer)
    allocate(buffer(n + 1))
    do i = 1, n
      buffer(i) = text(i:i)
    end do
    buffer(n + 1) = c_null_char
  end subroutine

  ! A reply: the text, NUL-terminated, kept valid until the next kalvos_reply.
  function kalvos_reply(text) result(reply)
    character(len=*), intent(in) :: text
    type(c_ptr) :: reply
    call keep(reply_text, text)
    reply = c_loc(reply_text)
  end function

  ! Sets the plug-in's name in the window title (call it in KalvosH_Load).
  subroutine kalvos_set_title(block, text)
    type(PluginBlock), intent(inout) :: block
    character(len=*), intent(in) :: text
    call keep(title_text, text)
    block%title = c_loc(title_text)
  end subroutine

  ! Shows the text console in place of the output area.
  subroutine kalvos_show_console(host)
    type(HostServiceTable), intent(in) :: host
    procedure(ShowCanvasOrConsole), pointer :: show
    call c_f_procpointer(host%ShowCanvasOrConsole, show)
    call show(0_c_int)
  end subroutine

  ! Writes a Fortran string to the console (slot 51).
  subroutine kalvos_console(host, mode, text, written)
    type(HostServiceTable), intent(in) :: host
    integer(c_int), intent(in) :: mode
    character(len=*), intent(in) :: text
    integer(c_int), intent(out), optional :: written
    procedure(WriteConsoleText), pointer :: write_text
    integer(c_int) :: result
    call c_f_procpointer(host%WriteConsoleText, write_text)
    result = write_text(mode, kalvos_c_string(text))
    if (present(written)) written = result
  end subroutine

  ! In place of slot 52: the values formatted by Fortran's write with fmt,
  ! such as '(f8.3, 2es14.6)', then written with slot 51.
  subroutine kalvos_console_format(host, mode, fmt, values, written)
    type(HostServiceTable), intent(in) :: host
    integer(c_int), intent(in) :: mode
    character(len=*), intent(in) :: fmt
    real(c_double), intent(in) :: values(:)
    integer(c_int), intent(out), optional :: written
    call kalvos_console(host, mode, text_of(fmt, values), written)
  end subroutine

  ! Writes a Fortran string to an msvcrt stream (slot 47); no line end added.
  subroutine kalvos_file_text(host, stream, text, written)
    type(HostServiceTable), intent(in) :: host
    type(c_ptr), intent(in) :: stream
    character(len=*), intent(in) :: text
    integer(c_int), intent(out), optional :: written
    procedure(WriteFileText), pointer :: write_text
    integer(c_int) :: result
    call c_f_procpointer(host%WriteFileText, write_text)
    result = write_text(stream, kalvos_c_string(text))
    if (present(written)) written = result
  end subroutine

  ! In place of slot 48: formatted by Fortran's write, then slot 47.
  subroutine kalvos_file_format(host, stream, fmt, values, written)
    type(HostServiceTable), intent(in) :: host
    type(c_ptr), intent(in) :: stream
    character(len=*), intent(in) :: fmt
    real(c_double), intent(in) :: values(:)
    integer(c_int), intent(out), optional :: written
    call kalvos_file_text(host, stream, text_of(fmt, values), written)
  end subroutine

  ! Opens an msvcrt stream for slots 47 to 49; null when it cannot be opened.
  function kalvos_open_file(path, mode) result(stream)
    character(len=*), intent(in) :: path, mode
    type(c_ptr) :: stream
    stream = kalvos_fopen(kalvos_c_string(path), kalvos_c_string(mode))
  end function

  ! Arms the pause box (slot 41) with copies of the texts that stay valid
  ! until the next call; a text left out is null (no match: after every
  ! command; no caption: the reply; no text: the host's explanation).
  subroutine kalvos_pause_box(host, match, caption, text)
    type(HostServiceTable), intent(in) :: host
    character(len=*), intent(in), optional :: match, caption, text
    procedure(SetPauseBox), pointer :: set_box
    type(c_ptr) :: texts(3)
    integer :: n
    n = KALVOS_TEXT_SIZE
    if (allocated(pause_texts)) deallocate(pause_texts)
    allocate(pause_texts(n, 3))
    texts = c_null_ptr
    if (present(match)) texts(1) = kept(1, match)
    if (present(caption)) texts(2) = kept(2, caption)
    if (present(text)) texts(3) = kept(3, text)
    call c_f_procpointer(host%SetPauseBox, set_box)
    call set_box(texts(1), texts(2), texts(3))
  contains
    function kept(column, value) result(p)
      integer, intent(in) :: column
      character(len=*), intent(in) :: value
      type(c_ptr) :: p
      integer :: i, length
      length = min(len_trim(value), n - 1)
      do i = 1, length
        pause_texts(i, column) = value(i:i)
      end do
      pause_texts(length + 1, column) = c_null_char
      p = c_loc(pause_texts(1, column))
    end function
  end subroutine

  ! ==== Field and drawing helpers ===========================================

  ! A COLORREF of red, green and blue, each clamped to 0 to 255.
  function kalvos_rgb(red, green, blue) result(color)
    integer, intent(in) :: red, green, blue
    integer(c_int32_t) :: color
    color = int(ior(ior(max(0, min(255, red)), ishft(max(0, min(255, green)), 8)), &
                ishft(max(0, min(255, blue)), 16)), c_int32_t)
  end function

  ! A solid brush of color stored in the object table at index (slot 19),
  ! which owns it from then on; kalvos_delete_object frees it. 1; 0 when
  ! index is out of range or no brush could be made.
  function kalvos_solid_brush(host, index, color) result(ok)
    type(HostServiceTable), intent(in) :: host
    integer(c_int), intent(in) :: index
    integer(c_int32_t), intent(in) :: color
    integer(c_int) :: ok
    ok = stored(host, index, gdi_solid_brush(color))
  end function

  ! As kalvos_solid_brush, a solid pen width pixels wide.
  function kalvos_pen(host, index, width, color) result(ok)
    type(HostServiceTable), intent(in) :: host
    integer(c_int), intent(in) :: index, width
    integer(c_int32_t), intent(in) :: color
    integer(c_int) :: ok
    ok = stored(host, index, gdi_pen(0_c_int, width, color))
  end function

  ! Deletes the object at index (slot 18). 1 when one was deleted, else 0.
  function kalvos_delete_object(host, index) result(ok)
    type(HostServiceTable), intent(in) :: host
    integer(c_int), intent(in) :: index
    integer(c_int) :: ok
    procedure(DeleteTableObject), pointer :: delete_object
    call c_f_procpointer(host%DeleteTableObject, delete_object)
    ok = delete_object(index)
  end function

  ! Hands object to the table; deletes it when the table does not take it.
  function stored(host, index, object) result(ok)
    type(HostServiceTable), intent(in) :: host
    integer(c_int), intent(in) :: index
    type(c_ptr), intent(in) :: object
    integer(c_int) :: ok
    procedure(StoreObject1), pointer :: store
    ok = 0
    if (.not. c_associated(object)) return
    call c_f_procpointer(host%StoreObject1, store)
    if (c_associated(store(index, object))) then
      ok = 1
    else if (gdi_delete_object(object) == 0) then
      continue
    end if
  end function

  ! The 256 pixels (0x00RRGGBB) of the named map, low end first: linear
  ! between evenly spaced control points, so the ends are exact. .false. for
  ! an unknown name.
  function kalvos_field_colors(name, table) result(known)
    character(len=*), intent(in) :: name
    integer(c_int32_t), intent(out) :: table(0:255)
    logical :: known
    integer, parameter :: viridis(3, 9) = reshape([68, 1, 84, 71, 45, 123, 59, 82, 139, 44, 114, 142, &
      33, 144, 140, 39, 173, 129, 93, 200, 99, 170, 220, 50, 253, 231, 37], [3, 9])
    integer, parameter :: coolwarm(3, 9) = reshape([59, 76, 192, 98, 130, 234, 141, 176, 254, 184, 208, 249, &
      221, 221, 221, 245, 196, 173, 244, 154, 123, 222, 96, 77, 180, 4, 38], [3, 9])
    integer, parameter :: gray(3, 2) = reshape([0, 0, 0, 255, 255, 255], [3, 2])
    known = .true.
    select case (trim(name))
    case ("viridis")
      call ramp(viridis)
    case ("coolwarm")
      call ramp(coolwarm)
    case ("gray")
      call ramp(gray)
    case default
      known = .false.
      table = 0
    end select
  contains
    subroutine ramp(points)
      integer, intent(in) :: points(:, :)
      integer :: i, k, c, count, pixel
      real(c_double) :: at, f
      count = size(points, 2)
      do i = 0, 255
        at = i * (count - 1) / 255.0_c_double
        k = min(int(at), count - 2)
        f = at - k
        pixel = 0
        do c = 1, 3
          pixel = ior(ishft(pixel, 8), int(points(c, k + 1) + (points(c, k + 2) - points(c, k + 1)) * f + 0.5_c_double))
        end do
        table(i) = int(pixel, c_int32_t)
      end do
    end subroutine
  end function

  ! Releases the field helper's canvas; call it in KalvosH_Unload.
  subroutine kalvos_field_release(host)
    type(HostServiceTable), intent(in) :: host
    procedure(DeleteCanvasBitmap), pointer :: delete_canvas
    if (.not. c_associated(field_canvas)) return
    call c_f_procpointer(host%DeleteCanvasBitmap, delete_canvas)
    call delete_canvas(field_canvas)
    field_canvas = c_null_ptr
  end subroutine

  ! A short text for a result of kalvos_show_field, for a reply.
  function kalvos_field_error(code) result(text)
    integer(c_int), intent(in) :: code
    character(len=:), allocatable :: text
    select case (code)
    case (KALVOS_FIELD_OK)
      text = "shown"
    case (KALVOS_FIELD_NO_SERVICES)
      text = "no service table"
    case (KALVOS_FIELD_NO_VALUES)
      text = "no values"
    case (KALVOS_FIELD_BAD_SIZE)
      text = "nx and ny must be at least 1"
    case (KALVOS_FIELD_BAD_RANGE)
      text = "lo must be below hi, both finite"
    case (KALVOS_FIELD_BAD_COLORMAP)
      text = "unknown colour map: viridis, gray or coolwarm"
    case (KALVOS_FIELD_BAD_FLAGS)
      text = "unknown flags"
    case (KALVOS_FIELD_TOO_LARGE)
      text = "the field is larger than a canvas can be"
    case (KALVOS_FIELD_NO_MEMORY)
      text = "out of memory for the pixels"
    case (KALVOS_FIELD_NO_CANVAS)
      text = "the host could not make the canvas"
    case default
      text = "unknown result"
    end select
  end function

  ! Shows a(nx, ny) as a colour map scaled from lo to hi: lo the map's low
  ! end, hi its high end, values outside clamped, NaN in KALVOS_FIELD_NAN_COLOR.
  ! colormap: "viridis" (left out), "gray" or "coolwarm"; flags: 0 (left out),
  ! KALVOS_FIELD_FIT, KALVOS_FIELD_COLORBAR or both (ior). The canvas is the
  ! helper's own, made at the first call, reused while the size stays and
  ! replaced when it changes; the call selects it, shows the output area and
  ! refreshes. KALVOS_FIELD_OK (0), or a negative code with nothing drawn.
  function kalvos_show_field(host, a, lo, hi, colormap, flags) result(code)
    type(HostServiceTable), intent(in) :: host
    real(c_double), intent(in) :: a(:, :)
    real(c_double), intent(in) :: lo, hi
    character(len=*), intent(in), optional :: colormap
    integer(c_int), intent(in), optional :: flags
    integer(c_int) :: code
    integer(c_int32_t) :: table(0:255)
    integer(c_int32_t), allocatable :: pixels(:, :)
    type(BitmapInfoHeader) :: info
    type(CanvasBitmap), pointer :: canvas
    procedure(CreateCanvasBitmap), pointer :: create_canvas
    procedure(GetCanvas), pointer :: get_canvas
    procedure(SelectCanvas), pointer :: select_canvas
    procedure(ShowCanvasOrConsole), pointer :: show
    procedure(FitOutputToCanvas), pointer :: fit
    procedure(RefreshCanvasRect), pointer :: refresh
    type(c_ptr) :: fresh
    integer :: nx, ny, width, height, x, y, options, status
    real(c_double) :: scale, v

    options = 0
    if (present(flags)) options = flags
    nx = size(a, 1)
    ny = size(a, 2)
    code = KALVOS_FIELD_BAD_SIZE
    if (nx <= 0 .or. ny <= 0) return
    ! Checked without arithmetic that could overflow, and NaN before any compare.
    code = KALVOS_FIELD_BAD_RANGE
    if (.not. (ieee_is_finite(lo) .and. ieee_is_finite(hi))) return
    if (.not. lo < hi) return
    if (lo < 0 .and. hi > huge(hi) + lo) return
    if (hi - lo < 255 / huge(hi)) return
    scale = 255 / (hi - lo)
    code = KALVOS_FIELD_BAD_COLORMAP
    if (present(colormap)) then
      if (.not. kalvos_field_colors(colormap, table)) return
    else if (.not. kalvos_field_colors("viridis", table)) then
      return
    end if
    code = KALVOS_FIELD_BAD_FLAGS
    if (iand(options, not(ior(KALVOS_FIELD_FIT, KALVOS_FIELD_COLORBAR))) /= 0) return
    width = nx
    height = ny
    if (iand(options, KALVOS_FIELD_COLORBAR) /= 0) then
      if (nx <= KALVOS_FIELD_MAX_SIDE) width = nx + KALVOS_FIELD_BAR_ROOM
      height = max(ny, KALVOS_FIELD_BAR_MIN_HEIGHT)
    end if
    code = KALVOS_FIELD_TOO_LARGE
    if (width > KALVOS_FIELD_MAX_SIDE .or. height > KALVOS_FIELD_MAX_SIDE) return
    if (width > KALVOS_FIELD_MAX_PIXELS / height) return

    code = KALVOS_FIELD_NO_MEMORY
    allocate(pixels(width, height), stat=status)
    if (status /= 0) return
    pixels = 0
    do y = 1, ny
      do x = 1, nx
        v = a(x, y)
        if (ieee_is_nan(v)) then
          pixels(x, y) = KALVOS_FIELD_NAN_COLOR
        else if (v <= lo) then
          pixels(x, y) = table(0)
        else if (v >= hi) then
          pixels(x, y) = table(255)
        else
          pixels(x, y) = table(int((v - lo) * scale + 0.5_c_double))
        end if
      end do
    end do
    if (iand(options, KALVOS_FIELD_COLORBAR) /= 0) call field_bar(pixels, nx, table)

    canvas => null()
    if (c_associated(field_canvas)) call c_f_pointer(field_canvas, canvas)
    if (associated(canvas)) then
      if (canvas%width /= width .or. canvas%height /= height) canvas => null()
    end if
    if (.not. associated(canvas)) then
      call c_f_procpointer(host%CreateCanvasBitmap, create_canvas)
      fresh = create_canvas(int(width, c_int), int(height, c_int))
      code = KALVOS_FIELD_NO_CANVAS
      if (.not. c_associated(fresh)) return
      call kalvos_field_release(host)
      field_canvas = fresh
      call c_f_pointer(field_canvas, canvas)
    end if

    info = BitmapInfoHeader(40, width, -height, 1_c_int16_t, 32_c_int16_t, 0, 0, 0, 0, 0, 0)  ! top-down rows
    if (gdi_set_dib_bits(canvas%dc, 0, 0, width, height, 0, 0, 0, height, pixels, info, 0) == 0) continue
    if (iand(options, KALVOS_FIELD_COLORBAR) /= 0) call field_numbers(canvas, nx, lo, hi)

    call c_f_procpointer(host%GetCanvas, get_canvas)
    if (.not. c_associated(get_canvas(), field_canvas)) then
      call c_f_procpointer(host%SelectCanvas, select_canvas)
      call select_canvas(field_canvas, 0_c_int)
    end if
    call c_f_procpointer(host%ShowCanvasOrConsole, show)
    call show(1_c_int)
    if (iand(options, KALVOS_FIELD_FIT) /= 0) then
      call c_f_procpointer(host%FitOutputToCanvas, fit)
      if (fit() == 0) continue
    end if
    call c_f_procpointer(host%RefreshCanvasRect, refresh)
    if (refresh(index=-1_c_int) == 0) continue
    code = KALVOS_FIELD_OK
  end function

  ! The colour bar right of the field: hi at the top, lo at the bottom.
  subroutine field_bar(pixels, nx, table)
    integer(c_int32_t), intent(inout) :: pixels(:, :)
    integer, intent(in) :: nx
    integer(c_int32_t), intent(in) :: table(0:255)
    integer :: top, bottom, y
    top = 8
    bottom = size(pixels, 2) - 8
    do y = top, bottom - 1
      pixels(nx + 9:nx + 24, y + 1) = table(((bottom - 1 - y) * 255 + (bottom - top - 1) / 2) / (bottom - top - 1))
    end do
  end subroutine

  ! The numbers hi, the middle and lo beside the bar, white.
  subroutine field_numbers(canvas, nx, lo, hi)
    type(CanvasBitmap), intent(in) :: canvas
    integer, intent(in) :: nx
    real(c_double), intent(in) :: lo, hi
    integer(c_int32_t), parameter :: places(3) = [0, 4, 8]  ! DT_TOP, DT_VCENTER, DT_BOTTOM
    integer(c_int32_t), parameter :: line = int(z'820', c_int32_t)  ! DT_SINGLELINE, DT_NOPREFIX
    real(c_double) :: numbers(3)
    character(len=32) :: text
    type(RECT) :: box
    integer :: i
    numbers = [hi, lo + (hi - lo) / 2, lo]
    if (gdi_set_bk_mode(canvas%dc, 1_c_int) == 0) continue  ! TRANSPARENT
    if (gdi_set_text_color(canvas%dc, kalvos_rgb(255, 255, 255)) == 0) continue
    do i = 1, 3
      write(text, '(g0.4)') numbers(i)
      text = adjustl(text)
      ! 4 significant digits as C's %.4g gives them: 0.5000 as 0.5, 64.00 as 64.
      if (index(text, ".") > 0 .and. scan(text, "Ee") == 0) then
        do while (text(len_trim(text):len_trim(text)) == "0")
          text(len_trim(text):) = " "
        end do
        if (text(len_trim(text):len_trim(text)) == ".") text(len_trim(text):) = " "
      end if
      box = RECT(nx + 28, 0, canvas%width, canvas%height)
      if (user_draw_text(canvas%dc, trim(text) // c_null_char, -1_c_int, box, ior(places(i), line)) == 0) &
        continue
    end do
  end subroutine

  ! The values written with fmt into one line of at most 259 characters.
  function text_of(fmt, values) result(text)
    character(len=*), intent(in) :: fmt
    real(c_double), intent(in) :: values(:)
    character(len=:), allocatable :: text
    character(len=KALVOS_TEXT_SIZE - 1) :: line
    integer :: status
    line = ""
    write(line, fmt, iostat=status) values
    if (status /= 0) line = "(format error: " // trim(fmt) // ")"
    text = trim(line)
  end function

end module kalvos
