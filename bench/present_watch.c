/* Watches a program's window on the X server and writes when each picture reached it.
 * Usage: kx_present_watch TITLE PROGRAM [ARGS...]
 * Starts PROGRAM, finds its top-level window named TITLE, and writes to standard output,
 * one line each, with times in nanoseconds of the monotonic clock:
 *   start T          just before the program is started
 *   pid P
 *   window ID T      the window was mapped
 *   gone ID T        it was destroyed (the next window of that name is watched)
 *   present T S      a picture was put into the window, at S, the X server's time
 *                    in milliseconds (damage within kSamePresentMs of the one before
 *                    counts as the same picture). The server's time says when the
 *                    picture reached the screen even when this program is slow to
 *                    hear of it, as under load.
 *   menu T           the first picture that is not all black
 *   mark T           on each SIGUSR1, so a script can cut the log into phases
 *   exit CODE T      the program ended */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

/* A picture's rows are put one rectangle after another within microseconds. */
static const unsigned long kSamePresentMs = 2;

static volatile sig_atomic_t marks = 0;

static void OnMark(int signal) {
    (void)signal;
    ++marks;
}

/* A window can be gone before a request about it reaches the server (a renderer's
 * probe maps a window of the same name and destroys it again). */
static int IgnoreError(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

static int64_t Now(void) {
    struct timespec at;
    clock_gettime(CLOCK_MONOTONIC, &at);
    return (int64_t)at.tv_sec * 1000000000 + at.tv_nsec;
}

static int NamedAs(Display* display, Window window, const char* title) {
    char* name = NULL;
    if (!XFetchName(display, window, &name) || !name) return 0;
    int same = strcmp(name, title) == 0;
    XFree(name);
    return same;
}

static int AllBlack(Display* display, Window window) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return 1;
    XImage* image =
        XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (!image) return 1;
    int black = 1;
    for (int y = 0; y < image->height && black; y += 2) {
        for (int x = 0; x < image->width; x += 2) {
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != 0) {
                black = 0;
                break;
            }
        }
    }
    XDestroyImage(image);
    return black;
}

static pid_t Start(char** argv) {
    pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv);
        perror(argv[0]);
        _exit(127);
    }
    return pid;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: kx_present_watch TITLE PROGRAM [ARGS...]\n");
        return 2;
    }
    const char* title = argv[1];
    Display* display = XOpenDisplay(NULL);
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError)) {
        fprintf(stderr, "kx_present_watch: no display with the DAMAGE extension\n");
        return 2;
    }
    signal(SIGUSR1, OnMark);
    XSetErrorHandler(IgnoreError);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    printf("start %lld\n", (long long)Now());
    pid_t pid = Start(argv + 2);
    printf("pid %d\n", (int)pid);
    fflush(stdout);

    Window window = 0;
    int menuSeen = 0, status = 0, seenMarks = 0;
    unsigned long lastDamage = 0;
    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    for (;;) {
        while (seenMarks < marks) {
            ++seenMarks;
            printf("mark %lld\n", (long long)Now());
        }
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        if (!XPending(display)) {
            poll(&connection, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        const int64_t at = Now();
        if (event.type == MapNotify && !window && NamedAs(display, event.xmap.window, title)) {
            window = event.xmap.window;
            XDamageCreate(display, window, XDamageReportNonEmpty);
            printf("window 0x%lx %lld\n", (unsigned long)window, (long long)at);
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
            printf("gone 0x%lx %lld\n", (unsigned long)window, (long long)at);
            window = 0;
        } else if (event.type == damageEvent + XDamageNotify) {
            const XDamageNotifyEvent* damage = (const XDamageNotifyEvent*)&event;
            XDamageSubtract(display, damage->damage, None, None);
            if (damage->timestamp - lastDamage >= kSamePresentMs) {
                printf("present %lld %lu\n", (long long)at, (unsigned long)damage->timestamp);
            }
            lastDamage = damage->timestamp;
            if (!menuSeen && window && !AllBlack(display, window)) {
                menuSeen = 1;
                printf("menu %lld\n", (long long)Now());
            }
        }
        fflush(stdout);
    }
    printf("exit %d %lld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), (long long)Now());
    XCloseDisplay(display);
    return 0;
}
