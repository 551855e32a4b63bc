#include "host/window/monitor.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "host/window/display_probe.h"
#include "host/window/event_source.h"
#include "host/window/scaler.h"
#include "host/window/shared_picture.h"
#include "host/window/timeline.h"
#include "host/window/window_icon.h"
#include "pc/bios_video.h"
#include "pc/memory.h"

namespace {

// 4x the 320x240 of a 4:3 mode 13h picture, where the desktop is large enough.
constexpr int kUnitWidth = kFrameBufferWidth;
constexpr int kUnitHeight = kFrameBufferWidth * 3 / 4;
constexpr int kLargestScale = 4;
constexpr int kDecorationAllowance = 48;   // title bar and frame of a window manager

// How the picture reaches the window. A GPU scales a texture for next to nothing and
// waits for the monitor's retrace; without one (a software GL such as a virtual X
// server's) SDL's scaling costs many times what the host's own row copies into the
// window's surface do.
enum class Drawing : uint8_t { GpuRenderer, Surface, SdlRenderer };

SDL_Window* Window = nullptr;
Drawing Path = Drawing::Surface;
SDL_Renderer* Renderer = nullptr;         // GpuRenderer and SdlRenderer only
SDL_Texture* GraphicsTexture = nullptr;   // mode 13h pictures
SDL_Texture* TextTexture = nullptr;       // text-mode pictures
SDL_Texture* ShownTexture = nullptr;      // whichever of the two holds the picture on screen
SDL_Texture* Prescaled = nullptr;         // sharp bilinear: the picture enlarged by a whole factor
Scaling ChosenScaling = Scaling::SharpBilinear;

FrameImage Drawn;   // the frame whose picture is on screen
bool SomethingDrawn = false;
PackedPicture Packed;   // that frame's picture in the target's layout (text, textures)

int WindowScale() {
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return 2;
    int scale = kLargestScale;
    while (scale > 1 && (kUnitWidth * scale > desktop.w || kUnitHeight * scale + kDecorationAllowance > desktop.h)) {
        --scale;
    }
    return scale;
}

// The display a driver of these tried, for a message: SDL names only the driver.
std::string DisplayNamed(const char* driver) {
    const char* display = std::getenv(std::strcmp(driver, "x11") == 0 ? "DISPLAY" : "WAYLAND_DISPLAY");
    if (display == nullptr || std::strcmp(driver, "KMSDRM") == 0) return "";
    return std::string(" (display ") + display + ")";
}

// SDL's own order ends in drivers that open no window anyone sees (offscreen, dummy),
// so unless the user named a driver, only those are tried that the system says have a
// display to go to (display_probe.h).
bool StartVideo(std::string& error) {
    if (std::getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        return false;
    }
    const std::vector<const char*> drivers = DisplayDrivers(error);
    for (const char* driver : drivers) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (error.empty()) error = SDL_GetError() + DisplayNamed(driver);
    }
    return false;
}

SDL_Texture* MakeTexture(int width, int height) {
    return SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
}

bool MakeTextures() {
    GraphicsTexture = MakeTexture(kFrameBufferWidth, kFrameBufferHeight);
    TextTexture = MakeTexture(kTextPictureWidth, kTextPictureHeight);
    return GraphicsTexture && TextTexture;
}

constexpr unsigned kGlRenderer = 0x1F01;   // glGetString's name for the rasteriser
const char* const kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"};

// True when the renderer's GL runs on the CPU.
bool RasterisesOnCpu() {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(Renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return true;
    }
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return true;
    for (const char* software : kSoftwareRasterisers) {
        if (std::strstr(name, software)) return true;
    }
    return false;
}

SDL_Window* MakeWindow(const char* title, Uint32 flags) {
    const int scale = WindowScale();
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kUnitWidth * scale,
                                          kUnitHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | flags);
    if (window) SetWindowIcon(window);
    return window;
}

// A GL window with a renderer whose GL runs on a GPU. When that fails, the window
// goes, and the display connection with it: a GL driver keeps its threads and memory
// until the connection it served is closed. Then video starts again.
bool TryGpuRenderer(const char* title, std::string& error) {
    Window = MakeWindow(title, SDL_WINDOW_OPENGL);
    if (Window) {
        Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (Renderer && !RasterisesOnCpu() && MakeTextures()) return true;
    }
    MonitorClose();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    StartVideo(error);
    return false;
}

bool TrySurface() {
    // Else SDL would put the surface on screen through a (software) GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Surface* surface = SDL_GetWindowSurface(Window);
    return surface && surface->format->BytesPerPixel == sizeof(uint32_t);
}

// The user's SDL_RENDER_DRIVER is obeyed; otherwise a GPU, else the host's own copies.
// The window is made hidden and shown once its drawing is settled, so no other window
// of its name is ever mapped.
bool MakeDrawing(const char* title, std::string& error) {
    const bool userChose = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    if (!userChose && GpuCanBeThere() && TryGpuRenderer(title, error)) {
        Path = Drawing::GpuRenderer;
        return true;
    }
    Window = MakeWindow(title, 0);
    if (!Window) return false;
    if (!userChose && TrySurface()) {
        Path = Drawing::Surface;
        SharedPictureOpen(Window);
        return true;
    }
    Path = Drawing::SdlRenderer;
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!Renderer) Renderer = SDL_CreateRenderer(Window, -1, 0);
    return Renderer && MakeTextures();
}

// Textures are ARGB8888: alpha in the top byte, then red, green and blue.
constexpr PixelLayout kTextureLayout{16, 8, 0, 0xFF000000u};

void UploadTexture(SDL_Texture* texture, const RgbImage& picture) {
    PackRgb(picture, kTextureLayout, Packed);
    SDL_UpdateTexture(texture, nullptr, Packed.pixels.data(), picture.width * int(sizeof(uint32_t)));
}

PixelLayout LayoutOf(const SDL_PixelFormat& format) {
    return PixelLayout{format.Rshift, format.Gshift, format.Bshift, format.Amask};
}

// A text screen blinks its cursor every eighth frame while the rest stays: both
// pictures are made once for what the screen holds, and a blink only swaps them.
struct TextPictures {
    FrameImage of;   // the frame they were made for (its cursor phase aside)
    PixelLayout layout;
    PackedPicture dark, lit;
    bool made = false;
};
TextPictures Text;

const PackedPicture& TextPicture(const PixelLayout& layout) {
    const bool sameLayout = Text.layout.redShift == layout.redShift && Text.layout.greenShift == layout.greenShift &&
                            Text.layout.blueShift == layout.blueShift && Text.layout.opaque == layout.opaque;
    if (!Text.made || !sameLayout || !SameScreenContents(Text.of, Drawn)) {
        for (const bool lit : {false, true}) {
            PackRgb(RenderShown(Drawn.mode, Drawn.memory.data(), Drawn.dac.data(), Drawn.cursorRow, Drawn.cursorColumn,
                                lit),
                    layout, lit ? Text.lit : Text.dark);
        }
        Text.of = Drawn;
        Text.layout = layout;
        Text.made = true;
    }
    return TextCursorLit(Drawn) ? Text.lit : Text.dark;
}

std::vector<RowSpan> DrawInto(const Target& target, bool whole) {
    std::vector<RowSpan> spans;
    if (SomethingDrawn && !IsTextMode(Drawn.mode)) {
        spans = DrawGraphics(Drawn.memory.data(), Drawn.dac.data(), target, ChosenScaling, whole, Drawn.memoryWrites);
    } else {
        static const PackedPicture kNothing;   // black, before the first frame
        spans = DrawPicture(SomethingDrawn ? TextPicture(target.layout) : kNothing, target, ChosenScaling, whole);
    }
    return spans;
}

// Only the rows that changed are written and sent, unless `whole`.
void DrawOnSurface(bool whole) {
    Target target;
    if (SharedPictureTarget(target)) {
        const std::vector<RowSpan> spans = DrawInto(target, whole);
        NoteFrameMoment(FrameMoment::Drawn, Drawn.number);
        SharedPictureSend(spans);
        NoteFrameMoment(FrameMoment::Sent, Drawn.number);
        return;
    }
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (!surface || SDL_LockSurface(surface) != 0) return;
    target = Target{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                    surface->pitch / int(sizeof(uint32_t)), LayoutOf(*surface->format)};
    const std::vector<RowSpan> spans = DrawInto(target, whole);
    SDL_UnlockSurface(surface);
    NoteFrameMoment(FrameMoment::Drawn, Drawn.number);
    std::vector<SDL_Rect> rects;
    for (const RowSpan& span : spans) rects.push_back(SDL_Rect{0, span.y, surface->w, span.height});
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(Window, rects.data(), int(rects.size()));
    NoteFrameMoment(FrameMoment::Sent, Drawn.number);
}

// Sharp bilinear on a renderer: the picture enlarged by the largest whole factor that
// fits (nearest), then that scaled to the area (linear). Null where the renderer
// cannot draw into a texture; then the picture is scaled by nearest alone.
SDL_Texture* PrescaledPicture(const AreaRect& area) {
    int width = 0, height = 0;
    SDL_QueryTexture(ShownTexture, nullptr, nullptr, &width, &height);
    const int wide = width * std::max(1, area.width / width);
    const int high = height * std::max(1, area.height / height);
    int madeWidth = 0, madeHeight = 0;
    if (Prescaled) SDL_QueryTexture(Prescaled, nullptr, nullptr, &madeWidth, &madeHeight);
    if (!Prescaled || madeWidth != wide || madeHeight != high) {
        if (Prescaled) SDL_DestroyTexture(Prescaled);
        Prescaled = SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, wide, high);
        if (!Prescaled) return nullptr;
        SDL_SetTextureScaleMode(Prescaled, SDL_ScaleModeLinear);
    }
    if (SDL_SetRenderTarget(Renderer, Prescaled) != 0) return nullptr;
    SDL_RenderCopy(Renderer, ShownTexture, nullptr, nullptr);
    SDL_SetRenderTarget(Renderer, nullptr);
    return Prescaled;
}

// The display's refresh rate; 0 where the window system does not tell it.
double DisplayHz() {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(Window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0) return 0;
    return mode.refresh_rate;
}

// A retrace whose rate is not known cannot be counted (a virtual X server still makes
// a GL window's presents wait for one it feigns at 60 Hz): then each frame is
// presented when it begins, as on the surface.
void WaitForRetraceOnlyAtAToldRate() {
    if (Renderer && DisplayHz() <= 0) SDL_RenderSetVSync(Renderer, 0);
}

void DrawWithRenderer() {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(Renderer);
    if (ShownTexture) {
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(Renderer, &width, &height);
        const AreaRect area = LetterboxArea(width, height);
        const SDL_Rect place{area.x, area.y, area.width, area.height};
        SDL_Texture* picture = ChosenScaling == Scaling::SharpBilinear ? PrescaledPicture(area) : nullptr;
        SDL_RenderCopy(Renderer, picture ? picture : ShownTexture, nullptr, &place);
    }
    NoteFrameMoment(FrameMoment::Drawn, Drawn.number);
    SDL_RenderPresent(Renderer);
    NoteFrameMoment(FrameMoment::Sent, Drawn.number);
}

}   // namespace

bool MonitorOpen(const char* title, Scaling scaling, std::string& error) {
    // The picture's own textures are enlarged by nearest; only the prescaled one mixes.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    ChosenScaling = scaling;
    if (!StartVideo(error)) return false;
    if (!MakeDrawing(title, error)) {
        if (error.empty()) error = SDL_GetError();
        MonitorClose();
        return false;
    }
    WaitForRetraceOnlyAtAToldRate();
    SDL_ShowWindow(Window);
    MonitorRedraw();
    return true;
}

void MonitorClose() {
    SharedPictureClose();
    if (GraphicsTexture) SDL_DestroyTexture(GraphicsTexture);
    if (TextTexture) SDL_DestroyTexture(TextTexture);
    if (Prescaled) SDL_DestroyTexture(Prescaled);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Window) SDL_DestroyWindow(Window);
    GraphicsTexture = TextTexture = ShownTexture = Prescaled = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

void MonitorShow(const FrameImage& frame) {
    if (SomethingDrawn && SamePicture(frame, Drawn)) return;
    CopyFrameImage(frame, Drawn);
    SomethingDrawn = true;
    if (Path == Drawing::Surface) {
        DrawOnSurface(false);
        return;
    }
    ShownTexture = IsTextMode(frame.mode) ? TextTexture : GraphicsTexture;
    UploadTexture(ShownTexture, RenderFrame(Drawn));
    DrawWithRenderer();
}

void MonitorRedraw() {
    if (Path == Drawing::Surface) DrawOnSurface(true);
    else DrawWithRenderer();
}

void MonitorToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    MonitorRedraw();
}

double MonitorRetraceHz() {
    SDL_RendererInfo info;
    if (!Renderer || SDL_GetRendererInfo(Renderer, &info) != 0 || !(info.flags & SDL_RENDERER_PRESENTVSYNC)) return 0;
    return DisplayHz();
}

double MonitorDisplayHz() { return DisplayHz(); }

int MonitorEventSource() { return EventSourceOf(Window); }

RgbImage MonitorPicture() { return SomethingDrawn ? RenderFrame(Drawn) : RgbImage{}; }

void MonitorNote(const SDL_Event& event) { SharedPictureNote(event); }
