#include "host/window/screen.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include "host/window/scaler.h"
#include "pc/bios_video.h"

namespace {

// The monitor's area: 4:3; a renderer draws it at 640x480 and scales it to the window.
constexpr int kAreaWidth = 640;
constexpr int kAreaHeight = 480;
// 4x the 320x240 of a 4:3 mode 13h picture, where the desktop is large enough.
constexpr int kUnitWidth = 320;
constexpr int kUnitHeight = 240;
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

FrameImage Drawn;              // the frame whose picture is on screen
bool SomethingDrawn = false;
PackedPicture Packed;          // that frame's picture, when drawn on the window's surface

bool IsText(uint8_t mode) { return mode != kModeGraphics256; }

int WindowScale() {
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) return 2;
    int scale = kLargestScale;
    while (scale > 1 && (kUnitWidth * scale > desktop.w ||
                         kUnitHeight * scale + kDecorationAllowance > desktop.h)) {
        --scale;
    }
    return scale;
}

// SDL's own order ends in drivers that open no window anyone sees (offscreen, dummy),
// and probing Wayland with no compositor prints to standard error; so unless the user
// named a driver, only those are tried that have a display to go to.
bool StartVideo(std::string& error) {
    if (std::getenv("SDL_VIDEODRIVER")) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        error = SDL_GetError();
        return false;
    }
    const char* const drivers[] = {std::getenv("DISPLAY") ? "x11" : nullptr,
                                   std::getenv("WAYLAND_DISPLAY") ? "wayland" : nullptr, "KMSDRM"};
    for (const char* driver : drivers) {
        if (!driver) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
        if (error.empty()) error = SDL_GetError();
    }
    if (!drivers[0] && !drivers[1]) error = "no display (DISPLAY is not set)";
    return false;
}

SDL_Texture* MakeTexture(int width, int height) {
    return SDL_CreateTexture(Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                             width, height);
}

bool MakeTextures() {
    SDL_RenderSetLogicalSize(Renderer, kAreaWidth, kAreaHeight);
    GraphicsTexture = MakeTexture(kGraphicsPictureWidth, kGraphicsPictureHeight);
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

bool TryGpuRenderer() {
    Renderer = SDL_CreateRenderer(Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (Renderer && !RasterisesOnCpu() && MakeTextures()) return true;
    if (Renderer) SDL_DestroyRenderer(Renderer);
    Renderer = nullptr;
    return false;
}

bool TrySurface() {
    // Else SDL would put the surface on screen through a (software) GL texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    const SDL_Surface* surface = SDL_GetWindowSurface(Window);
    return surface && surface->format->BytesPerPixel == sizeof(uint32_t);
}

// The user's SDL_RENDER_DRIVER is obeyed; otherwise a GPU, else the host's own copies.
bool MakeDrawing() {
    const bool userChose = std::getenv("SDL_RENDER_DRIVER") != nullptr;
    if (!userChose && TryGpuRenderer()) {
        Path = Drawing::GpuRenderer;
        return true;
    }
    if (!userChose && TrySurface()) {
        Path = Drawing::Surface;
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

// Only the rows that changed are written and sent, unless `whole`.
void DrawOnSurface(bool whole) {
    SDL_Surface* surface = SDL_GetWindowSurface(Window);
    if (!surface || SDL_LockSurface(surface) != 0) return;
    const PixelLayout layout = LayoutOf(*surface->format);
    if (!SomethingDrawn) {
        Packed = PackedPicture{};
    } else if (IsText(Drawn.mode)) {
        PackRgb(RenderFrame(Drawn), layout, Packed);
    } else {
        PackGraphics(Drawn.memory.data(), Drawn.dac.data(), layout, Packed);
    }
    const std::vector<RowSpan> spans =
        ScaleIntoWindow(Packed, static_cast<uint32_t*>(surface->pixels), surface->w, surface->h,
                        surface->pitch / int(sizeof(uint32_t)), layout.opaque, whole);
    SDL_UnlockSurface(surface);
    std::vector<SDL_Rect> rects;
    for (const RowSpan& span : spans) rects.push_back(SDL_Rect{0, span.y, surface->w, span.height});
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(Window, rects.data(), int(rects.size()));
}

void DrawWithRenderer() {
    SDL_SetRenderDrawColor(Renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(Renderer);
    if (ShownTexture) SDL_RenderCopy(Renderer, ShownTexture, nullptr, nullptr);
    SDL_RenderPresent(Renderer);
}

}  // namespace

bool ScreenOpen(const char* title, std::string& error) {
    // Sharp pixels: nearest-neighbour scaling for every texture made from here on.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (!StartVideo(error)) return false;
    const int scale = WindowScale();
    Window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              kUnitWidth * scale, kUnitHeight * scale, SDL_WINDOW_RESIZABLE);
    if (!Window || !MakeDrawing()) {
        error = SDL_GetError();
        ScreenClose();
        return false;
    }
    ScreenRedraw();
    return true;
}

void ScreenClose() {
    if (GraphicsTexture) SDL_DestroyTexture(GraphicsTexture);
    if (TextTexture) SDL_DestroyTexture(TextTexture);
    if (Renderer) SDL_DestroyRenderer(Renderer);
    if (Window) SDL_DestroyWindow(Window);
    GraphicsTexture = TextTexture = ShownTexture = nullptr;
    Renderer = nullptr;
    Window = nullptr;
}

void ScreenShow(const FrameImage& frame) {
    if (SomethingDrawn && SamePicture(frame, Drawn)) return;
    Drawn = frame;
    SomethingDrawn = true;
    if (Path == Drawing::Surface) {
        DrawOnSurface(false);
        return;
    }
    ShownTexture = IsText(frame.mode) ? TextTexture : GraphicsTexture;
    UploadTexture(ShownTexture, RenderFrame(Drawn));
    DrawWithRenderer();
}

void ScreenRedraw() {
    if (Path == Drawing::Surface) DrawOnSurface(true);
    else DrawWithRenderer();
}

void ScreenToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(Window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    ScreenRedraw();
}

RgbImage ScreenPicture() { return SomethingDrawn ? RenderFrame(Drawn) : RgbImage{}; }
