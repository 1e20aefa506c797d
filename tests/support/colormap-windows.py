#!/usr/bin/env python3
"""Two windows with a colormap of their own, as Wine makes every window, the
second wholly inside the first: red 300x200 at 100,100 and green 100x60 at
150,150. xwd -root shows the inner one black; the screen shows it green.
Usage: colormap-windows.py <display> [seconds]; prints "ready" once mapped."""
import ctypes, sys, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
for f in ("XDefaultRootWindow", "XCreateColormap", "XCreateWindow"):
    getattr(x, f).restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XDefaultVisual.restype = ctypes.c_void_p
x.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
x.XCreateColormap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int]
class Attr(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]
x.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attr)]
x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x.XFlush.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(sys.argv[1].encode())
root = x.XDefaultRootWindow(d)
visual = x.XDefaultVisual(d, 0)
cmap = x.XCreateColormap(d, root, visual, 0)
CWBackPixel, CWOverrideRedirect, CWColormap = 1 << 1, 1 << 9, 1 << 13
def window(px, gx, w, h, colour):
    a = Attr(); a.background_pixel = colour; a.override_redirect = 1; a.colormap = cmap
    win = x.XCreateWindow(d, root, px, gx, w, h, 0, 24, 1, visual, CWBackPixel | CWOverrideRedirect | CWColormap, ctypes.byref(a))
    x.XMapWindow(d, win)
window(100, 100, 300, 200, 0xFF0000)
window(150, 150, 100, 60, 0x00FF00)
x.XFlush(d)
print("ready", flush=True)
time.sleep(float(sys.argv[2]) if len(sys.argv) > 2 else 30)
