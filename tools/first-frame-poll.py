#!/usr/bin/env python3
"""Starts one program and reports how long it took until its window was shown.

One long-lived process asks the X server directly (Xlib through ctypes), so the poller costs
the program it times nearly nothing. Before the start the root window is painted a colour no
program paints; a window that has not drawn yet shows the root through it. Printed, in ms
from just before the program is started:
  viewable    the server maps the program's top-level window (IsViewable)
  painted     a probe point of that window no longer shows the root colour
  background  the window's centre shows neither the root colour nor black (qrl: the first
              picture of the game, over the black screen it starts with); "-" when never
Usage: first-frame-poll.py LABEL TIMEOUT_S PROGRAM [ARG...]   (DISPLAY names the server)
"""
import ctypes
import ctypes.util
import os
import signal
import subprocess
import sys
import time

ROOT_COLOUR = 0xFF00FF  # magenta: no program under test paints it
IS_VIEWABLE = 2
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                   ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                   ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                          ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.c_void_p]
x11.XSetWindowBackground.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
x11.XClearWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
                ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong), ("class_", ctypes.c_int),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                     ctypes.POINTER(WindowAttributes)]

# A window can vanish between two requests; its errors must not end the poller.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
x11.XSetErrorHandler(ctypes.cast(ERROR_HANDLER, ctypes.c_void_p))


def top_windows(dpy, root):
    root_ret, parent, children, count = (ctypes.c_ulong(), ctypes.c_ulong(),
                                         ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint())
    if not x11.XQueryTree(dpy, root, root_ret, parent, children, count):
        return []
    found = [children[i] for i in range(count.value)]
    if children:
        x11.XFree(children)
    return found


def window_pid(dpy, window, pid_atom):
    kind, fmt, n, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
    data = ctypes.c_void_p()
    ok = x11.XGetWindowProperty(dpy, window, pid_atom, 0, 1, 0, 0, kind, fmt, n, after, data)
    pid = None
    if ok == 0 and data.value:
        if n.value == 1 and fmt.value == 32:
            pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[0]
        x11.XFree(data)
    return pid


def pixel(dpy, window, x, y):
    image = x11.XGetImage(dpy, window, x, y, 1, 1, ALL_PLANES, Z_PIXMAP)
    if not image:
        return None
    value = x11.XGetPixel(image, 0, 0) & 0xFFFFFF
    x11.XDestroyImage(image)
    return value


def main():
    label, timeout = sys.argv[1], float(sys.argv[2])
    dpy = x11.XOpenDisplay(None)
    if not dpy:
        sys.exit("cannot open the display " + os.environ.get("DISPLAY", ""))
    root = x11.XDefaultRootWindow(dpy)
    x11.XSetWindowBackground(dpy, root, ROOT_COLOUR)
    x11.XClearWindow(dpy, root)
    x11.XSync(dpy, 0)
    pid_atom = x11.XInternAtom(dpy, b"_NET_WM_PID", 0)

    t0 = time.monotonic_ns()
    proc = subprocess.Popen(sys.argv[3:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ms = lambda: (time.monotonic_ns() - t0) / 1e6
    viewable = painted = background = None
    # Top-level window -> its PID. A window may get its PID after it first appears: one
    # without a PID yet is asked again at the next poll, never taken for another program's.
    pids = {}
    window, probes = None, []
    while ms() < timeout * 1000 and proc.poll() is None:
        if window is None:
            for w in top_windows(dpy, root):
                if w not in pids:
                    pid = window_pid(dpy, w, pid_atom)
                    if pid is None:
                        continue
                    pids[w] = pid
                attrs = WindowAttributes()
                if pids[w] == proc.pid and \
                        x11.XGetWindowAttributes(dpy, w, ctypes.byref(attrs)) and \
                        attrs.map_state == IS_VIEWABLE and attrs.width > 100:
                    viewable, window = ms(), w
                    probes = [(attrs.width * i // 6, attrs.height * j // 6)
                              for i in range(1, 6) for j in range(1, 6)]
                    centre = (attrs.width // 2, attrs.height // 2)
                    break
        if window is not None and painted is None:
            if any(pixel(dpy, window, x, y) not in (None, ROOT_COLOUR) for x, y in probes):
                painted = ms()
        if window is not None and background is None:
            p = pixel(dpy, window, *centre)
            if p not in (None, ROOT_COLOUR, 0):
                background = ms()
        if background is not None and painted is not None:
            break
        time.sleep(0.001)
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
    show = lambda v: "-" if v is None else "%.1f" % v
    print(label, "viewable", show(viewable), "painted", show(painted),
          "background", show(background), flush=True)


if __name__ == "__main__":
    main()
