// Apart from the screen: Xlib's headers, which SDL_syswm.h brings, name a type Window.
#include "host/window/shared_picture.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {

Display* Server = nullptr;   // SDL's connection; null when the picture is not shared
SDL_Window* Shown = nullptr;
Window XWindow = 0;
Visual* Look = nullptr;
int BitDepth = 0;
GC Pen = nullptr;
int CompletionType = -1;   // the extension's ShmCompletion event
XImage* Picture = nullptr;
XShmSegmentInfo Segment{};
int Untold = 0;      // pictures sent whose taking the server has yet to tell
int Overtaken = 0;   // words of the server on pictures known to be taken by a round trip
bool AttachFailed = false;

void NoteTaken() {
    if (Overtaken > 0) --Overtaken;
    else if (Untold > 0) --Untold;
}

int NoteAttachFailure(Display*, XErrorEvent*) {
    AttachFailed = true;
    return 0;
}

int ShiftOf(unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

void FreePicture() {
    if (Picture == nullptr) return;
    XShmDetach(Server, &Segment);
    Picture->data = nullptr;   // the segment's, which XDestroyImage would free
    XDestroyImage(Picture);
    shmdt(Segment.shmaddr);
    Picture = nullptr;
}

// A segment the server attaches too; the server of another machine cannot, and says so
// by an error, which is caught here rather than ending the process.
bool MakePicture(int width, int height) {
    Picture = XShmCreateImage(Server, Look, unsigned(BitDepth), ZPixmap, nullptr, &Segment, unsigned(width),
                              unsigned(height));
    if (Picture == nullptr) return false;
    if (Picture->bits_per_pixel != 32) {
        XDestroyImage(Picture);
        Picture = nullptr;
        return false;
    }
    Segment.shmid = shmget(IPC_PRIVATE, size_t(Picture->bytes_per_line) * size_t(height), IPC_CREAT | 0600);
    Segment.shmaddr = Segment.shmid >= 0 ? static_cast<char*>(shmat(Segment.shmid, nullptr, 0)) : nullptr;
    if (Segment.shmaddr == reinterpret_cast<char*>(-1)) Segment.shmaddr = nullptr;
    Picture->data = Segment.shmaddr;
    Segment.readOnly = False;
    bool attached = false;
    if (Segment.shmaddr != nullptr) {
        AttachFailed = false;
        XErrorHandler before = XSetErrorHandler(NoteAttachFailure);
        attached = XShmAttach(Server, &Segment) && (XSync(Server, False), !AttachFailed);
        XSetErrorHandler(before);
    }
    if (Segment.shmid >= 0) shmctl(Segment.shmid, IPC_RMID, nullptr);   // freed once both have let go
    if (attached) return true;
    if (Segment.shmaddr != nullptr) shmdt(Segment.shmaddr);
    Picture->data = nullptr;
    XDestroyImage(Picture);
    Picture = nullptr;
    return false;
}

// The server's word that it took the pictures sent, when it is on the connection yet;
// else its reply to a round trip, which comes once it has taken them all. Their own
// words, which come later then, are passed over.
void WaitUntilTaken() {
    XEvent event;
    while (Untold > 0 && XCheckTypedEvent(Server, CompletionType, &event)) NoteTaken();
    if (Untold == 0) return;
    XSync(Server, False);
    Overtaken += Untold;
    Untold = 0;
}

}   // namespace

bool SharedPictureOpen(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Server = info.info.x11.display;
    Shown = window;
    XWindow = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XShmQueryExtension(Server) || !XGetWindowAttributes(Server, XWindow, &attributes) ||
        (attributes.visual->c_class != TrueColor && attributes.visual->c_class != DirectColor)) {
        Server = nullptr;
        return false;
    }
    Look = attributes.visual;
    BitDepth = attributes.depth;
    CompletionType = XShmGetEventBase(Server) + ShmCompletion;
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (!MakePicture(width, height)) {
        Server = nullptr;
        return false;
    }
    Pen = XCreateGC(Server, XWindow, 0, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

void SharedPictureClose() {
    if (Server == nullptr) return;
    WaitUntilTaken();
    FreePicture();
    XFreeGC(Server, Pen);
    Server = nullptr;
}

bool SharedPictureTarget(Target& target) {
    if (Server == nullptr) return false;
    WaitUntilTaken();
    int width = 0, height = 0;   // as SDL keeps it from the server's events: no round trip
    SDL_GetWindowSizeInPixels(Shown, &width, &height);
    if (Picture == nullptr || Picture->width != width || Picture->height != height) {
        FreePicture();
        if (!MakePicture(width, height)) {   // SDL's surface from now on
            SharedPictureClose();
            return false;
        }
    }
    target =
        Target{reinterpret_cast<uint32_t*>(Picture->data), Picture->width, Picture->height,
               Picture->bytes_per_line / int(sizeof(uint32_t)),
               PixelLayout{ShiftOf(Picture->red_mask), ShiftOf(Picture->green_mask), ShiftOf(Picture->blue_mask), 0}};
    return true;
}

void SharedPictureSend(const std::vector<RowSpan>& spans) {
    if (Server == nullptr || Picture == nullptr || spans.empty()) return;
    for (size_t i = 0; i < spans.size(); ++i) {
        const RowSpan& span = spans[i];
        XShmPutImage(Server, XWindow, Pen, Picture, 0, span.y, 0, span.y, unsigned(Picture->width),
                     unsigned(span.height), i + 1 == spans.size() ? True : False);
    }
    XFlush(Server);
    ++Untold;
}

void SharedPictureNote(const SDL_Event& event) {
    if (Server == nullptr || event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    if (event.syswm.msg->msg.x11.event.type == CompletionType) NoteTaken();
}
