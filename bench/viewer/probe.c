// SPDX-License-Identifier: MIT
// The user's own stopwatch for the viewer benchmarks: it looks at the screen of an X server
// (normally a private Xvfb) the way a reader does, through a few rows of pixels read in a tight
// loop with XGetImage, and presses keys through XTest.
//
//   probe turn PID [options]        key presses on the window of process PID; for each, the time
//                                   from the press to the end of the first sample that shows the
//                                   picture changed (p50 / p90 / worst)
//                                   and when it was pressed (CLOCK_MONOTONIC ms)
//       --key NAME      X key name to press (Right)       --turns N      presses (20)
//       --gap MS        pause before each press (1000)    --timeout MS   per press (30000)
//       --ping          also measure the UI thread's event-loop latency: _NET_WM_PING is sent
//                       to the window again and again, and the window's answer is timed (the
//                       toolkit answers it on the UI thread)
//       --baseline MS   with --ping: first ping this long with no key pressed (5000)
//   probe act PID ACTION...         runs each action and waits until the picture has settled
//                                   (no change for --settle MS, 1500); prints each action's
//                                   start and end as seconds since the epoch. ACTION is key:NAME,
//                                   size:WxH (resizes the window) or sleep:MS
//   probe settle PID                waits for the window and for its picture to settle
//   probe floor [--ms MS]           the same pings as turn --ping, to a window of its own that does
//                                   nothing but answer them (a child process): the longest answer
//                                   time is the floor the machine and the X server set (5000 ms)
//   probe turnfloor [--size WxH] [turn options]
//                                   probe turn against a window of its own (a child process, at
//                                   0,0, 1600 x 1000 unless --size says otherwise) that does the
//                                   least a drawn window can do for a turn: on each key press it
//                                   copies the other of two prepared pictures into its MIT-SHM
//                                   image, as a toolkit paints its backing store, and puts that
//                                   on screen; the floor the machine and the X server set a turn
//   probe launch RRGGBB [--timeout MS] [--min-frac F] [--idle MS] -- COMMAND ARG...
//                                   starts COMMAND and times how long until the colour RRGGBB
//                                   covers at least F (0.03) of the screen's sampled points;
//                                   then prints what the process wrote so far (/proc/PID/io),
//                                   waits until it has used no CPU for --idle MS (1000; 0: no
//                                   wait) and prints the same again; then ends the process. With
//                                   --shot FILE, a screenshot is taken when the colour shows.
//   probe time N COMMAND ARG...     runs COMMAND N times, prints every wall time and the median
//   probe hold PID [options]        holds a key down on the window for --ms MS (5000) with the
//                                   X server repeating it (--rate per second, 25, after --delay
//                                   MS, 200), then lets it go: the spreads shown while it was
//                                   held (picture changes, and per second) and the time from the
//                                   release to the last change (the picture at rest for --settle
//                                   MS, 1500); --key NAME (Right), --ping as for turn
//   probe drag PID --from X,Y --to X,Y [options]
//                                   presses the left button at a point of the window, moves the
//                                   pointer to the other point in --steps (60) even steps over
//                                   --ms MS (1000) and lets go: the same figures as hold
//
// The window of a process is the largest viewable top-level window whose _NET_WM_PID is PID.
// "The picture changed" means: at least 25% of the sampled points of the window (eight rows
// between 20% and 75% of its height, every fourth pixel) differ by more than 48 in some colour
// channel from what they showed just before the press. Benchmark pages are each a distinct flat
// colour, so a new spread changes nearly every point, a list highlight or a label hardly any.
#define _GNU_SOURCE
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kRows = 8, kStep = 4, kMaxPoints = 8 * 4096 };

static Display* dpy;

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static double epochS(void)
{
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

static void sleepMs(double ms)
{
    if (ms <= 0)
        return;
    struct timespec t = { (time_t)(ms / 1e3), (long)((ms - (time_t)(ms / 1e3) * 1e3) * 1e6) };
    while (nanosleep(&t, &t) != 0 && errno == EINTR) { }
}

static int ignoreErrors(Display* d, XErrorEvent* e)
{
    (void)d;
    (void)e;
    return 0;
}

static int compareDoubles(const void* a, const void* b)
{
    const double x = *(const double*)a, y = *(const double*)b;
    return x < y ? -1 : x > y;
}

// Nearest-rank percentile of n sorted values.
static double percentile(const double* sorted, int n, double p)
{
    int rank = (int)(p * n + 0.999999);
    if (rank < 1)
        rank = 1;
    if (rank > n)
        rank = n;
    return sorted[rank - 1];
}

// ---- finding the window -------------------------------------------------------------------

static long windowPid(Window w)
{
    static Atom pidAtom = None;
    if (pidAtom == None)
        pidAtom = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = (long)*(unsigned long*)data;
    if (data)
        XFree(data);
    return pid;
}

static Window findWindow(long pid)
{
    Window root = DefaultRootWindow(dpy), parent, *children = NULL, best = None;
    unsigned int count = 0;
    long bestArea = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count))
        return None;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, children[i], &a) || a.map_state != IsViewable || a.override_redirect)
            continue;
        if (windowPid(children[i]) != pid)
            continue;
        if ((long)a.width * a.height > bestArea) {
            bestArea = (long)a.width * a.height;
            best = children[i];
        }
    }
    if (children)
        XFree(children);
    return best;
}

static Window waitWindow(long pid, double timeoutMs)
{
    const double start = nowMs();
    for (;;) {
        const Window w = findWindow(pid);
        if (w != None)
            return w;
        if (nowMs() - start > timeoutMs) {
            fprintf(stderr, "probe: no window of process %ld within %.0f ms\n", pid, timeoutMs);
            exit(1);
        }
        sleepMs(5);
    }
}

// ---- sampling the picture -----------------------------------------------------------------

typedef struct {
    int count;
    unsigned char rgb[kMaxPoints][3];
} Samples;

// Eight rows of the drawable between 20% and 75% of its height (or of the given rows), every
// fourth pixel. Returns 0 when the drawable cannot be read (a window being resized or gone).
static int sample(Drawable d, int width, int height, Samples* out)
{
    out->count = 0;
    for (int r = 0; r < kRows; ++r) {
        const int y = height * (20 + r * 55 / (kRows - 1)) / 100;
        XImage* image
            = XGetImage(dpy, d, 0, y < height ? y : height - 1, (unsigned)width, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        for (int x = 0; x < width && out->count < kMaxPoints; x += kStep) {
            const unsigned long p = XGetPixel(image, x, 0);
            out->rgb[out->count][0] = (unsigned char)((p & image->red_mask) >> 16);
            out->rgb[out->count][1] = (unsigned char)((p & image->green_mask) >> 8);
            out->rgb[out->count][2] = (unsigned char)(p & image->blue_mask);
            ++out->count;
        }
        XDestroyImage(image);
    }
    return out->count > 0;
}

static int near(int a, int b, int tolerance)
{
    return abs(a - b) <= tolerance;
}

static double changedFraction(const Samples* before, const Samples* after)
{
    if (before->count != after->count || after->count == 0)
        return 1.0;
    int changed = 0;
    for (int i = 0; i < after->count; ++i)
        if (!near(before->rgb[i][0], after->rgb[i][0], 48) || !near(before->rgb[i][1], after->rgb[i][1], 48)
            || !near(before->rgb[i][2], after->rgb[i][2], 48))
            ++changed;
    return (double)changed / after->count;
}

static void windowSize(Window w, int* width, int* height)
{
    XWindowAttributes a;
    *width = *height = 0;
    if (XGetWindowAttributes(dpy, w, &a)) {
        *width = a.width;
        *height = a.height;
    }
}

// ---- the UI thread's answer to _NET_WM_PING ----------------------------------------------

typedef struct {
    int enabled;
    Window window;
    long sequence; // of the ping awaiting its answer, 0 when none
    double sentAt;
    double worst, worstIdle; // over all pings / over pings sent while no key was being answered
    double worstGap; // over pings answered in the current pause between presses
    int idle; // whether the ping in flight was sent while no key was being answered
    int answered;
} Pinger;

static Pinger pinger;

static void pingSend(void)
{
    static Atom protocols = None, ping = None;
    static long sequence = 0;
    if (protocols == None) {
        protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ping = XInternAtom(dpy, "_NET_WM_PING", False);
    }
    XEvent e;
    memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = pinger.window;
    e.xclient.message_type = protocols;
    e.xclient.format = 32;
    e.xclient.data.l[0] = (long)ping;
    e.xclient.data.l[1] = CurrentTime;
    e.xclient.data.l[2] = (long)pinger.window;
    e.xclient.data.l[3] = ++sequence;
    XSendEvent(dpy, pinger.window, False, NoEventMask, &e);
    XFlush(dpy);
    pinger.sequence = sequence;
    pinger.sentAt = nowMs();
}

// Takes the window's answers from the queue and sends the next ping when none is in flight.
// While a ping is in flight, the time it has waited counts as a stall already.
static void pingPump(int idle)
{
    if (!pinger.enabled)
        return;
    while (XPending(dpy)) {
        XEvent e;
        XNextEvent(dpy, &e);
        if (e.type == ClientMessage && e.xclient.data.l[3] == pinger.sequence && pinger.sequence) {
            const double latency = nowMs() - pinger.sentAt;
            if (latency > pinger.worst)
                pinger.worst = latency;
            if (pinger.idle && latency > pinger.worstIdle)
                pinger.worstIdle = latency;
            if (pinger.idle && latency > pinger.worstGap)
                pinger.worstGap = latency;
            pinger.sequence = 0;
            ++pinger.answered;
        }
    }
    // One ping every 2 ms at most: enough to see a stall of a frame, without keeping the UI
    // thread and the X server busy with pings alone.
    if (!pinger.sequence && nowMs() - pinger.sentAt >= 2) {
        pinger.idle = idle;
        pingSend();
    } else if (!idle) {
        pinger.idle = 0; // a key press came while this ping waited: the wait is the turn's
    }
}

static void pingStart(Window w)
{
    pinger.enabled = 1;
    pinger.window = w;
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask | StructureNotifyMask);
    pingSend();
    const double start = nowMs();
    while (!pinger.answered && nowMs() - start < 5000) {
        pingPump(1);
        sleepMs(1);
    }
    if (!pinger.answered) {
        fprintf(stderr, "probe: the window does not answer _NET_WM_PING; no latency measured\n");
        pinger.enabled = 0;
    }
    pinger.worst = pinger.worstIdle = 0;
}

// ---- actions ------------------------------------------------------------------------------

static void focus(Window w)
{
    // The pointer is parked in the screen's corner, off the window, so no hint or hover
    // effect changes the picture; the keyboard focus is given to the window directly.
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), DisplayWidth(dpy, DefaultScreen(dpy)) - 1,
        DisplayHeight(dpy, DefaultScreen(dpy)) - 1, CurrentTime);
    XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
    XSync(dpy, False);
}

static void pressKey(const char* name)
{
    const KeySym sym = XStringToKeysym(name);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (!code) {
        fprintf(stderr, "probe: unknown key %s\n", name);
        exit(2);
    }
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
}

// Waits until the window's sampled points have not changed for settleMs; returns the time that
// took, or -1 after timeoutMs.
static double settle(Window w, double settleMs, double timeoutMs)
{
    static Samples last, current;
    const double start = nowMs();
    double stableSince = start;
    int width, height;
    windowSize(w, &width, &height);
    sample(w, width, height, &last);
    while (nowMs() - start < timeoutMs) {
        sleepMs(20);
        pingPump(1);
        int newWidth, newHeight;
        windowSize(w, &newWidth, &newHeight);
        if (newWidth != width || newHeight != height) {
            width = newWidth;
            height = newHeight;
            last.count = 0;
        }
        if (!sample(w, width, height, &current) || changedFraction(&last, &current) > 0.002) {
            last = current;
            stableSince = nowMs();
            continue;
        }
        if (nowMs() - stableSince >= settleMs)
            return stableSince - start;
    }
    return -1;
}

static const char* option(int argc, char** argv, const char* name, const char* fallback)
{
    for (int i = 0; i + 1 < argc; ++i)
        if (strcmp(argv[i], name) == 0)
            return argv[i + 1];
    return fallback;
}

static int flag(int argc, char** argv, const char* name)
{
    for (int i = 0; i < argc; ++i)
        if (strcmp(argv[i], name) == 0)
            return 1;
    return 0;
}

static int turn(long pid, int argc, char** argv)
{
    const char* key = option(argc, argv, "--key", "Right");
    const int turns = atoi(option(argc, argv, "--turns", "20"));
    const double gap = atof(option(argc, argv, "--gap", "1000"));
    const double timeout = atof(option(argc, argv, "--timeout", "30000"));
    const Window w = waitWindow(pid, 30000);
    focus(w);
    if (flag(argc, argv, "--ping")) {
        pingStart(w);
        // What the machine alone costs the event loop: the same pings with no key pressed.
        const double baseline = atof(option(argc, argv, "--baseline", "5000"));
        const double begin = nowMs(), end = begin + baseline;
        while (nowMs() < end) {
            pingPump(1);
            sleepMs(0.5);
        }
        if (pinger.enabled) {
            printf("ui stall  with no key pressed, over %.0f ms: %.1f ms\n", baseline, pinger.worst);
            printf("no key from %.3f to %.3f\n", begin, end);
        }
        pinger.worst = pinger.worstIdle = 0;
    }
    static Samples before, after;
    double* times = calloc((size_t)turns, sizeof(double));
    int width, height;
    for (int t = 0; t < turns; ++t) {
        pinger.worstGap = 0;
        const double pauseEnd = nowMs() + gap;
        while (nowMs() < pauseEnd) {
            pingPump(1);
            sleepMs(pinger.enabled ? 0.5 : 5);
        }
        windowSize(w, &width, &height);
        sample(w, width, height, &before);
        pingPump(0);
        const double start = nowMs();
        pressKey(key);
        double end;
        for (;;) {
            // The time after the sample that saw the new picture: a sample takes a few ms while
            // the X server is busy putting that picture up, and one that began before the
            // picture was complete must not count the turn as done when it began.
            const int read = sample(w, width, height, &after);
            end = nowMs();
            if (read && changedFraction(&before, &after) >= 0.25)
                break;
            pingPump(0);
            if (end - start > timeout) {
                fprintf(
                    stderr, "probe: the picture did not change within %.0f ms of press %d\n", timeout, t + 1);
                return 1;
            }
        }
        times[t] = end - start;
        if (pinger.enabled)
            printf("turn %2d: %8.1f ms   (longest stall in the pause before: %.1f ms)  pressed at %.3f\n", t + 1,
                times[t], pinger.worstGap, start);
        else
            printf("turn %2d: %8.1f ms  pressed at %.3f\n", t + 1, times[t], start);
        fflush(stdout);
    }
    qsort(times, (size_t)turns, sizeof(double), compareDoubles);
    printf("turns %d  p50 %.1f ms  p90 %.1f ms  worst %.1f ms\n", turns, percentile(times, turns, 0.5),
        percentile(times, turns, 0.9), times[turns - 1]);
    if (pinger.enabled) {
        // The last ping may still be waiting: its wait is a stall too.
        const double last = nowMs() + 1000;
        while (pinger.sequence && nowMs() < last) {
            pingPump(1);
            sleepMs(0.5);
        }
        printf("ui stall  between turns %.1f ms  over all %.1f ms  (%d pings answered)\n", pinger.worstIdle,
            pinger.worst, pinger.answered);
    }
    free(times);
    return 0;
}

// ---- flipping: a key held, a slider dragged ---------------------------------------------

typedef struct {
    Window window;
    int width, height;
    Samples last;
    int changes; // picture changes seen
    double lastChange; // when the last was seen
} Watch;

static void watchStart(Watch* watch, Window w)
{
    watch->window = w;
    windowSize(w, &watch->width, &watch->height);
    sample(w, watch->width, watch->height, &watch->last);
    watch->changes = 0;
    watch->lastChange = nowMs();
}

// One sample: counts a change of the picture against the sample before.
static void watchStep(Watch* watch)
{
    static Samples current;
    if (!sample(watch->window, watch->width, watch->height, &current))
        return;
    if (changedFraction(&watch->last, &current) >= 0.25) {
        ++watch->changes;
        watch->lastChange = nowMs();
    }
    watch->last = current;
}

// Samples for `ms`, answering pings as a turn does (not idle).
static void watchFor(Watch* watch, double ms)
{
    const double end = nowMs() + ms;
    while (nowMs() < end) {
        watchStep(watch);
        pingPump(0);
        sleepMs(2); // the X server serves the window too
    }
}

// After the release: samples until the picture has been at rest for settleMs; prints the
// figures of a hold or a drag that took `ms` with `shown` changes.
static int watchRelease(Watch* watch, const char* what, double ms, int shown, double settleMs)
{
    const double released = nowMs();
    const double before = watch->lastChange;
    int unsettled = 0;
    while (nowMs() - watch->lastChange < settleMs || nowMs() - released < settleMs) {
        watchStep(watch);
        pingPump(0);
        sleepMs(1);
        if (nowMs() - released > 60000) {
            unsettled = 1; // still catching up with the keys: reported as 60 s and more
            break;
        }
    }
    const double final = unsettled ? nowMs() - released
        : watch->lastChange > before && watch->lastChange >= released ? watch->lastChange - released
                                                                        : 0;
    printf("%s %.0f ms: %d spreads shown (%.1f per second); release to final %s%.1f ms (%d changes after it)\n",
        what, ms, shown, shown * 1000.0 / ms, unsettled ? ">" : "", final, watch->changes - shown);
    if (pinger.enabled)
        printf("ui stall  longest answer to a ping: %.1f ms  (%d pings answered)\n", pinger.worst, pinger.answered);
    return 0;
}

static int hold(long pid, int argc, char** argv)
{
    const char* key = option(argc, argv, "--key", "Right");
    const double ms = atof(option(argc, argv, "--ms", "5000"));
    const int rate = atoi(option(argc, argv, "--rate", "25"));
    const int delay = atoi(option(argc, argv, "--delay", "200"));
    const double settleMs = atof(option(argc, argv, "--settle", "1500"));
    const Window w = waitWindow(pid, 30000);
    focus(w);
    XAutoRepeatOn(dpy);
    if (!XkbSetAutoRepeatRate(dpy, XkbUseCoreKbd, (unsigned)delay, (unsigned)(1000 / (rate > 0 ? rate : 25))))
        fprintf(stderr, "probe: the repeat rate could not be set\n");
    XSync(dpy, False);
    if (flag(argc, argv, "--ping"))
        pingStart(w);
    sleepMs(300);
    const KeySym sym = XStringToKeysym(key);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
    if (!code) {
        fprintf(stderr, "probe: unknown key %s\n", key);
        return 2;
    }
    Watch watch;
    watchStart(&watch, w);
    XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    XFlush(dpy);
    watchFor(&watch, ms);
    const int shown = watch.changes;
    XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    XFlush(dpy);
    return watchRelease(&watch, "hold", ms, shown, settleMs);
}

static int drag(long pid, int argc, char** argv)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (sscanf(option(argc, argv, "--from", ""), "%d,%d", &x0, &y0) != 2
        || sscanf(option(argc, argv, "--to", ""), "%d,%d", &x1, &y1) != 2) {
        fprintf(stderr, "probe drag PID --from X,Y --to X,Y [--ms MS --steps N --settle MS --ping]\n");
        return 2;
    }
    const double ms = atof(option(argc, argv, "--ms", "1000"));
    const int steps = atoi(option(argc, argv, "--steps", "60"));
    const double settleMs = atof(option(argc, argv, "--settle", "1500"));
    const Window w = waitWindow(pid, 30000);
    focus(w);
    if (flag(argc, argv, "--ping"))
        pingStart(w);
    // The window's place on the screen: the points are the window's own.
    int ox = 0, oy = 0;
    Window child;
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &ox, &oy, &child);
    const int screen = DefaultScreen(dpy);
    XTestFakeMotionEvent(dpy, screen, ox + x0, oy + y0, CurrentTime);
    XSync(dpy, False);
    sleepMs(300);
    Watch watch;
    watchStart(&watch, w);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XFlush(dpy);
    const double begin = nowMs();
    for (int i = 1; i <= steps; ++i) {
        watchFor(&watch, begin + ms * i / steps - nowMs());
        XTestFakeMotionEvent(dpy, screen, ox + x0 + (x1 - x0) * i / steps, oy + y0 + (y1 - y0) * i / steps, CurrentTime);
        XFlush(dpy);
    }
    const int shown = watch.changes;
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XFlush(dpy);
    const int result = watchRelease(&watch, "drag", ms, shown, settleMs);
    XTestFakeMotionEvent(dpy, screen, DisplayWidth(dpy, screen) - 1, DisplayHeight(dpy, screen) - 1, CurrentTime);
    XFlush(dpy);
    return result;
}

// A window that does nothing but answer the window manager's ping, in a process of its own:
// what the machine and the X server alone cost an answer.
static void echoWindow(void)
{
    Display* own = XOpenDisplay(NULL);
    if (!own)
        _exit(1);
    const Window root = DefaultRootWindow(own);
    const Window w = XCreateSimpleWindow(own, root, 0, 0, 64, 64, 0, 0, 0);
    Atom ping = XInternAtom(own, "_NET_WM_PING", False);
    XSetWMProtocols(own, w, &ping, 1);
    const long pid = (long)getpid();
    XChangeProperty(own, w, XInternAtom(own, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
        (const unsigned char*)&pid, 1);
    XMapWindow(own, w);
    XFlush(own);
    for (;;) {
        XEvent e;
        XNextEvent(own, &e);
        if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == ping) {
            e.xclient.window = root;
            XSendEvent(own, root, False, SubstructureNotifyMask | SubstructureRedirectMask, &e);
            XFlush(own);
        }
    }
}

static int floorOfPings(int argc, char** argv)
{
    const double ms = atof(option(argc, argv, "--ms", "5000"));
    const pid_t child = fork();
    if (child == 0)
        echoWindow();
    const Window w = waitWindow(child, 30000);
    pingStart(w);
    const double end = nowMs() + ms;
    while (nowMs() < end) {
        pingPump(1);
        sleepMs(0.5);
    }
    printf("ui stall  of an idle X client (the floor), over %.0f ms: %.1f ms  (%d pings answered)\n", ms,
        pinger.worst, pinger.answered);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    return 0;
}

// The window of probe turnfloor, in a process of its own: on every key press the other of two
// flat pictures is copied into a shared-memory image and put on screen.
static void flipWindow(int width, int height)
{
    Display* own = XOpenDisplay(NULL);
    if (!own)
        _exit(1);
    const int screen = DefaultScreen(own);
    if (!XShmQueryExtension(own) || DefaultDepth(own, screen) != 24)
        _exit(3);
    const Window root = DefaultRootWindow(own);
    const Window w = XCreateSimpleWindow(own, root, 0, 0, (unsigned)width, (unsigned)height, 0, 0, 0);
    const long pid = (long)getpid();
    XChangeProperty(own, w, XInternAtom(own, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
        (const unsigned char*)&pid, 1);
    XSelectInput(own, w, KeyPressMask | ExposureMask);
    XShmSegmentInfo info;
    XImage* image = XShmCreateImage(
        own, DefaultVisual(own, screen), 24, ZPixmap, NULL, &info, (unsigned)width, (unsigned)height);
    const size_t bytes = (size_t)image->bytes_per_line * (size_t)height;
    info.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    info.shmaddr = image->data = shmat(info.shmid, NULL, 0);
    info.readOnly = False;
    XShmAttach(own, &info);
    XSync(own, False);
    shmctl(info.shmid, IPC_RMID, NULL);
    // Two pages' colours from the benchmark palette, far apart in every channel the probe reads.
    const unsigned colours[2] = { 0xc83232, 0x32c832 };
    unsigned* pictures[2];
    for (int k = 0; k < 2; ++k) {
        pictures[k] = malloc(bytes);
        for (size_t i = 0; i < bytes / 4; ++i)
            pictures[k][i] = colours[k];
    }
    int shown = 0;
    const GC gc = DefaultGC(own, screen);
    XMapWindow(own, w);
    XFlush(own);
    for (;;) {
        XEvent e;
        XNextEvent(own, &e);
        if (e.type == KeyPress)
            shown = !shown;
        else if (e.type != Expose)
            continue;
        memcpy(image->data, pictures[shown], bytes);
        XShmPutImage(own, w, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height, False);
        XFlush(own);
    }
}

static int floorOfTurns(int argc, char** argv)
{
    int width = 1600, height = 1000;
    sscanf(option(argc, argv, "--size", "1600x1000"), "%dx%d", &width, &height);
    const pid_t child = fork();
    if (child == 0)
        flipWindow(width, height);
    waitWindow(child, 30000);
    sleepMs(500);
    const int result = turn(child, argc, argv);
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    return result;
}

static int act(long pid, int argc, char** argv)
{
    const double settleMs = atof(option(argc, argv, "--settle", "1500"));
    const Window w = waitWindow(pid, 30000);
    focus(w);
    settle(w, settleMs, 60000);
    for (int i = 0; i < argc; ++i) {
        const char* a = argv[i];
        if (strcmp(a, "--settle") == 0) {
            ++i;
            continue;
        }
        const double start = epochS();
        if (strncmp(a, "key:", 4) == 0) {
            pressKey(a + 4);
        } else if (strncmp(a, "size:", 5) == 0) {
            unsigned width = 0, height = 0;
            if (sscanf(a + 5, "%ux%u", &width, &height) != 2) {
                fprintf(stderr, "probe: bad size %s\n", a + 5);
                return 2;
            }
            XResizeWindow(dpy, w, width, height);
            XFlush(dpy);
        } else if (strncmp(a, "sleep:", 6) == 0) {
            sleepMs(atof(a + 6));
        } else {
            fprintf(stderr, "probe: unknown action %s\n", a);
            return 2;
        }
        if (strncmp(a, "sleep:", 6) != 0 && settle(w, settleMs, 60000) < 0)
            fprintf(stderr, "probe: the picture did not settle after %s\n", a);
        printf("%s %.6f %.6f\n", a, start, epochS());
        fflush(stdout);
    }
    return 0;
}

// ---- launch to the first picture ----------------------------------------------------------

static int readIo(long pid, const char* key, long long* value)
{
    char path[64], line[128];
    snprintf(path, sizeof path, "/proc/%ld/io", pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return 0;
    int found = 0;
    const size_t n = strlen(key);
    while (fgets(line, sizeof line, f))
        if (strncmp(line, key, n) == 0 && line[n] == ':') {
            *value = atoll(line + n + 1);
            found = 1;
        }
    fclose(f);
    return found;
}

// CPU time used so far by the process (all its threads), in clock ticks.
static long long cpuTicks(long pid)
{
    char path[64], text[1024];
    snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    FILE* f = fopen(path, "r");
    if (!f)
        return -1;
    const size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = 0;
    const char* p = strrchr(text, ')');
    if (!p)
        return -1;
    unsigned long long utime = 0, stime = 0;
    // Fields after the name: state(3) ... utime(14) stime(15).
    int field = 2;
    for (const char* s = p + 1; *s; ++s)
        if (*s == ' ') {
            ++field;
            if (field == 14)
                utime = strtoull(s + 1, NULL, 10);
            if (field == 15) {
                stime = strtoull(s + 1, NULL, 10);
                break;
            }
        }
    return (long long)(utime + stime);
}

static void printIo(const char* when, long pid, double ms)
{
    long long written = -1, wchar = -1, cancelled = -1;
    readIo(pid, "write_bytes", &written);
    readIo(pid, "wchar", &wchar);
    readIo(pid, "cancelled_write_bytes", &cancelled);
    printf("%s %.1f ms  write_bytes %lld  cancelled_write_bytes %lld  wchar %lld\n", when, ms, written,
        cancelled, wchar);
}

static int launch(int argc, char** argv)
{
    int dash = 0;
    while (dash < argc && strcmp(argv[dash], "--") != 0)
        ++dash;
    if (argc < 1 || dash + 1 >= argc) {
        fprintf(stderr, "probe launch RRGGBB [options] -- COMMAND ARG...\n");
        return 2;
    }
    const unsigned long rgb = strtoul(argv[0], NULL, 16);
    const int want[3] = { (int)(rgb >> 16) & 255, (int)(rgb >> 8) & 255, (int)rgb & 255 };
    const double timeout = atof(option(dash, argv, "--timeout", "120000"));
    const double minFrac = atof(option(dash, argv, "--min-frac", "0.03"));
    const double idleMs = atof(option(dash, argv, "--idle", "1000"));
    const Window root = DefaultRootWindow(dpy);
    const int width = DisplayWidth(dpy, DefaultScreen(dpy)), height = DisplayHeight(dpy, DefaultScreen(dpy));
    static Samples screen;
    sample(root, width, height, &screen);
    for (int i = 0; i < screen.count; ++i)
        if (near(screen.rgb[i][0], want[0], 40) && near(screen.rgb[i][1], want[1], 40)
            && near(screen.rgb[i][2], want[2], 40)) {
            fprintf(stderr, "probe: the colour is on the screen before the start\n");
            return 1;
        }
    const double start = nowMs();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[dash + 1], argv + dash + 1);
        _exit(127);
    }
    double shown = -1;
    while (nowMs() - start < timeout) {
        int status;
        if (waitpid(child, &status, WNOHANG) == child) {
            fprintf(stderr, "probe: %s ended before showing the colour\n", argv[dash + 1]);
            return 1;
        }
        if (sample(root, width, height, &screen)) {
            int hits = 0;
            for (int i = 0; i < screen.count; ++i)
                if (near(screen.rgb[i][0], want[0], 40) && near(screen.rgb[i][1], want[1], 40)
                    && near(screen.rgb[i][2], want[2], 40))
                    ++hits;
            if (hits >= minFrac * screen.count) {
                shown = nowMs() - start;
                break;
            }
        }
        sleepMs(1);
    }
    if (shown < 0) {
        fprintf(stderr, "probe: the colour did not show within %.0f ms\n", timeout);
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
        return 1;
    }
    printIo("shown", child, shown);
    fflush(stdout);
    const char* shot = option(dash, argv, "--shot", NULL);
    if (shot) {
        char command[1200];
        snprintf(command, sizeof command, "import -window root '%s'", shot);
        if (system(command) != 0)
            fprintf(stderr, "probe: no screenshot taken\n");
    }
    // Background work ends when the process has used no CPU for idleMs (0: not waited for).
    if (idleMs <= 0)
        goto end;
    long long ticks = cpuTicks(child);
    double quietSince = nowMs();
    while (nowMs() - start < timeout) {
        sleepMs(50);
        const long long t = cpuTicks(child);
        if (t != ticks) {
            ticks = t;
            quietSince = nowMs();
        } else if (nowMs() - quietSince >= idleMs) {
            break;
        }
    }
    printIo("idle", child, quietSince - start);
end:
    printf("pid %d\n", (int)child);
    fflush(stdout);
    kill(child, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(child, NULL, WNOHANG) == child)
            return 0;
        sleepMs(20);
    }
    kill(child, SIGKILL);
    waitpid(child, NULL, 0);
    return 0;
}

static int timeCommand(int runs, char** argv)
{
    double* times = calloc((size_t)runs, sizeof(double));
    for (int r = 0; r < runs; ++r) {
        const double start = nowMs();
        const pid_t child = fork();
        if (child == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        times[r] = nowMs() - start;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            fprintf(stderr, "probe: %s failed\n", argv[0]);
            return 1;
        }
        printf("run %d: %.1f ms\n", r + 1, times[r]);
    }
    qsort(times, (size_t)runs, sizeof(double), compareDoubles);
    printf("median %.1f ms\n", percentile(times, runs, 0.5));
    free(times);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 3 && strcmp(argv[1], "time") == 0)
        return timeCommand(atoi(argv[2]) > 0 ? atoi(argv[2]) : 1, argv + 3);
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "probe: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor)) {
        fprintf(stderr, "probe: the X server has no XTEST\n");
        return 1;
    }
    if (argc >= 3 && strcmp(argv[1], "turn") == 0)
        return turn(atol(argv[2]), argc - 3, argv + 3);
    if (argc >= 3 && strcmp(argv[1], "act") == 0)
        return act(atol(argv[2]), argc - 3, argv + 3);
    if (argc >= 3 && strcmp(argv[1], "settle") == 0) {
        const Window w = waitWindow(atol(argv[2]), 60000);
        focus(w);
        const double settled = settle(w, atof(option(argc, argv, "--settle", "1500")), 120000);
        return settled < 0 ? 1 : 0;
    }
    if (argc >= 2 && strcmp(argv[1], "floor") == 0)
        return floorOfPings(argc - 2, argv + 2);
    if (argc >= 2 && strcmp(argv[1], "turnfloor") == 0)
        return floorOfTurns(argc - 2, argv + 2);
    if (argc >= 3 && strcmp(argv[1], "launch") == 0)
        return launch(argc - 2, argv + 2);
    if (argc >= 3 && strcmp(argv[1], "hold") == 0)
        return hold(atol(argv[2]), argc - 3, argv + 3);
    if (argc >= 3 && strcmp(argv[1], "drag") == 0)
        return drag(atol(argv[2]), argc - 3, argv + 3);
    fprintf(stderr,
        "usage: probe turn PID [--key K --turns N --gap MS --ping] | act PID ACTION... |"
        " settle PID | hold PID [--key K --ms MS --rate N --ping] | drag PID --from X,Y --to X,Y [--ms MS] |"
        " floor [--ms MS] | turnfloor [--size WxH] [turn options] | launch RRGGBB [--min-frac F --idle MS] -- COMMAND... | time N COMMAND...\n");
    return 2;
}
