#!/usr/bin/env python3
"""Draws every image of the Pondra skin into OUTDIR (the skin's "res" folder).

Usage: make_skin_images.py OUTDIR

The drawings are SVG: the glyphs are files of glyphs/ (24 x 24, drawn in
currentColor), the product mark is logo.svg, and the shapes around them
(buttons, pills, switches) are composed below from the palette, so that the
states of one control (normal, hot, pushed, disabled, selected) differ only
in colour. rsvg-convert (librsvg2-bin) renders each drawing at the size the
skin gives its control, since the toolkit stretches an image over the whole
control. The three animations are rendered frame by frame and written as
GIF by the small encoder at the end; each is drawn opaque on the colour of
the place where the skin shows it.
"""
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- Palette (the window's fixed colours and their neighbours).
WINDOW = "#1B2033"        # main area background
TITLE = "#151A2B"         # title bar
PANEL = "#232941"         # focused edit, cards, menus
RAISED = "#2B3148"        # hover backgrounds, round buttons
RAISED_HOT = "#353C58"
FIELD = "#333A4F"         # idle edit
LINE = "#404559"          # rules and tracks
MUTED = "#9B9FB0"         # secondary text and idle glyphs
DIM = "#5A6078"           # disabled glyphs
WHITE = "#FFFFFF"
ACCENT = "#00C7B0"
ACCENT_HOT = "#22D8C2"
ACCENT_PUSHED = "#00A895"
ACCENT_OFF = "#2C4A55"    # a disabled accent button
BLUE = "#3F7BFF"          # the start button when it picks an application
BLUE_HOT = "#5A8EFF"
BLUE_PUSHED = "#2F66E0"
BLUE_OFF = "#2D3A5E"
RED = "#FF4962"
RED_HOT = "#FF6478"
RED_PUSHED = "#E23A52"
AMBER = "#FFB020"
GREEN = "#2ED47A"
INK = "#333A4F"           # glyphs on white

# ---- SVG composition.


def svg(width, height, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s</svg>'
            % (width, height, width, height, body))


_glyphs = {}


def glyph(name, x, y, size, color, stroke=None):
    """The glyph file `name` drawn in `color` into the square x, y, size."""
    if name not in _glyphs:
        with open(os.path.join(HERE, "glyphs", name + ".svg"), encoding="utf-8") as f:
            _glyphs[name] = f.read().strip()
    text = _glyphs[name].replace("currentColor", color)
    attrs = 'x="%g" y="%g" width="%g" height="%g" ' % (x, y, size, size)
    if stroke is not None:
        text = text.replace('stroke-width="2"', 'stroke-width="%g"' % stroke, 1)
    return text.replace("<svg ", "<svg " + attrs, 1)


def logo(x, y, size):
    with open(os.path.join(HERE, "logo.svg"), encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"<!--.*?-->", "", text, flags=re.S)
    text = re.sub(r'width="80" height="80"', 'x="%g" y="%g" width="%g" height="%g"' % (x, y, size, size), text, 1)
    return text


def rect(x, y, w, h, r, fill="none", stroke=None, stroke_width=1):
    s = '<rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"' % (x, y, w, h, r, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, stroke_width)
    return s + "/>"


def circle(cx, cy, r, fill="none", stroke=None, stroke_width=1, opacity=1.0):
    s = '<circle cx="%g" cy="%g" r="%g" fill="%s"' % (cx, cy, r, fill)
    if stroke:
        s += ' stroke="%s" stroke-width="%g"' % (stroke, stroke_width)
    if opacity < 1.0:
        s += ' opacity="%.3f"' % opacity
    return s + "/>"


# ---- The drawings, by file name.

def icon_button(name, size, glyph_size, fg, bg=None, radius=6, round_bg=False):
    body = ""
    if bg:
        body += circle(size / 2, size / 2, size / 2, bg) if round_bg else rect(0, 0, size, size, radius, bg)
    off = (size - glyph_size) / 2
    return svg(size, size, body + glyph(name, off, off, glyph_size, fg))


def wide_button(width, height, fill, stroke=None):
    if stroke:
        return svg(width, height, rect(0.5, 0.5, width - 1, height - 1, 6, fill, stroke))
    return svg(width, height, rect(0, 0, width, height, 6, fill))


def switch(on):
    track = ACCENT if on else LINE
    knob_x = 26 if on else 10
    knob = WHITE if on else MUTED
    return svg(36, 20, rect(0, 0, 36, 20, 10, track) + circle(knob_x, 10, 7, knob))


def language(chinese):
    # Two halves, the current language on the accent.
    body = rect(0.5, 0.5, 63, 23, 11.5, "none", LINE)
    on_x = 0 if chinese else 32
    body += rect(on_x + 2, 2, 28, 20, 10, ACCENT)
    body += glyph("han", 6, 2, 20, WHITE if chinese else MUTED, stroke=1.8)
    body += glyph("en", 37, 3, 18, MUTED if chinese else WHITE, stroke=1.8)
    return svg(64, 24, body)


def new_badge():
    body = rect(0, 0, 30, 16, 8, RED)
    body += ('<path d="M5.5 11 V5 L9.5 11 V5 M12.5 5 H16 M12.5 5 V11 H16 M12.5 8 H15.5 '
             'M18 5 L19.5 11 L21.25 7 L23 11 L24.5 5" fill="none" stroke="%s" stroke-width="1.4" '
             'stroke-linecap="round" stroke-linejoin="round"/>' % WHITE)
    return svg(30, 16, body)


def slider_track(width, height, fill):
    return svg(width, height, rect(0, (height - 4) / 2, width, 4, 2, fill))


def pill_outline(width, height, fill, stroke):
    return svg(width, height, rect(0.5, 0.5, width - 1, height - 1, (height - 1) / 2, fill, stroke))


def status_on_white(name, color):
    return svg(48, 48, circle(24, 24, 22, color) + glyph(name, 10, 10, 28, WHITE, stroke=2.4))


def drawings():
    d = {}
    # Generic images.
    d["pure_white.png"] = svg(4, 4, rect(0, 0, 4, 4, 0, WHITE))
    d["pure_transparent.png"] = svg(4, 4, "")
    d["no_image"] = svg(16, 16, "")  # a PNG without extension; the toolkit reads the content

    # Title bar: 360 x 44, buttons 28 x 28 on it.
    d["top_bkimage.png"] = svg(360, 44, rect(0, 0, 360, 44, 0, TITLE) + rect(0, 43, 360, 1, 0, PANEL))
    d["title_image.png"] = svg(24, 24, logo(0, 0, 24))
    for stem, g in (("help_btn", "help"), ("config_btn", "gear"), ("min_btn", "minimize"), ("close_btn", "close")):
        hot_bg = RED if stem == "close_btn" else RAISED
        d[stem + "_normal.png"] = icon_button(g, 28, 18, MUTED)
        d[stem + "_hot.png"] = icon_button(g, 28, 18, WHITE, hot_bg)
        d[stem + "_pushed.png"] = icon_button(g, 28, 18, ACCENT if stem != "close_btn" else WHITE,
                                              PANEL if stem != "close_btn" else RED_PUSHED)
    d["config_btn_new_dot.png"] = svg(8, 8, circle(4, 4, 4, RED))

    # Main area and logo.
    d["main_bkimage.png"] = svg(360, 496, rect(0, 0, 360, 496, 0, WINDOW))
    d["main_logo.png"] = svg(80, 80, logo(0, 0, 80))

    # Registration page: 300 x 40 fields and buttons.
    d["register_edit_bkimage.png"] = wide_button(300, 40, FIELD)
    for state, fill in (("normal", ACCENT), ("hot", ACCENT_HOT), ("pushed", ACCENT_PUSHED), ("disabled", ACCENT_OFF)):
        d["register_btn_%s.png" % state] = wide_button(300, 40, fill)

    # Remote-control QR page: a white card of 224 x 224 around the code.
    d["qrcode_area_bkimage.png"] = svg(224, 224, rect(0, 0, 224, 224, 10, WHITE))
    d["qrcode_failed.png"] = status_on_white("close", RED)
    d["qrcode_expire.png"] = status_on_white("clock", MUTED)

    # Screen-mode options: 16 x 16 glyphs beside their text.
    for stem, g in (("full_screen_btn", "monitor"), ("extend_screen_btn", "extend"), ("app_screen_btn", "app")):
        for state, color in (("normal", MUTED), ("hot", WHITE), ("pushed", ACCENT_PUSHED), ("selected", ACCENT)):
            d["%s_%s.png" % (stem, state)] = svg(16, 16, glyph(g, 0, 0, 16, color, stroke=2.2))

    # Sub-screen code rows: 24 x 24 delete button, 14 x 14 add glyph.
    for state, color in (("normal", MUTED), ("hot", RED_HOT), ("pushed", RED_PUSHED)):
        d["delete_sub_screen_code_btn_%s.png" % state] = svg(24, 24, glyph("x_circle", 2, 2, 20, color))
    for state, color in (("normal", ACCENT), ("hot", ACCENT_HOT), ("pushed", ACCENT_PUSHED)):
        d["add_sub_screen_code_btn_%s.png" % state] = svg(14, 14, glyph("plus_circle", 0, 0, 14, color, stroke=2.2))

    # Start button: accent for a screen, blue when it opens the application picker.
    for state, fill in (("normal", ACCENT), ("hot", ACCENT_HOT), ("pushed", ACCENT_PUSHED), ("disabled", ACCENT_OFF)):
        d["start_screen_btn_%s.png" % state] = wide_button(300, 40, fill)
    for state, fill in (("normal", BLUE), ("hot", BLUE_HOT), ("pushed", BLUE_PUSHED), ("disabled", BLUE_OFF)):
        d["start_app_btn_%s.png" % state] = wide_button(300, 40, fill)

    # Volume: 24 x 24 button, slider 160 x 14 with a 14 x 14 thumb.
    d["screen_volume_btn_normal.png"] = icon_button("speaker", 24, 20, MUTED)
    d["screen_volume_btn_hot.png"] = icon_button("speaker", 24, 20, WHITE)
    d["screen_volume_mute_btn_normal.png"] = icon_button("speaker_mute", 24, 20, MUTED)
    d["screen_volume_mute_btn_hot.png"] = icon_button("speaker_mute", 24, 20, WHITE)
    d["screen_volume_slider_normal.png"] = svg(14, 14, circle(7, 7, 6.5, WHITE))
    d["screen_volume_slider_bkimage.png"] = slider_track(160, 14, LINE)
    d["screen_volume_slider_foreimage.png"] = slider_track(160, 14, ACCENT)

    # Screen list of a running cast.
    d["multi_screen_dot_green.png"] = svg(8, 8, circle(4, 4, 4, GREEN))
    d["multi_screen_dot_red.png"] = svg(8, 8, circle(4, 4, 4, RED))
    d["main_screen_sign.png"] = svg(16, 16, glyph("star", 0, 0, 16, ACCENT))
    for stem, g, hot in (("sub_screen_start_btn", "play", ACCENT_HOT), ("sub_screen_retry_btn", "retry", ACCENT_HOT),
                         ("sub_screen_stop_btn", "close", RED_HOT)):
        d[stem + "_normal.png"] = icon_button(g, 20, 16, MUTED)
        d[stem + "_hot.png"] = icon_button(g, 20, 16, hot)
        d[stem + "_pushed.png"] = icon_button(g, 20, 16, WHITE, RAISED, radius=4)

    # Cast controls: round 44 x 44 buttons.
    for stem, g in (("screen_pause_btn", "pause"), ("screen_continue_btn", "play"), ("screen_add_room_btn", "add_room"),
                    ("screen_add_rc_btn", "phone"), ("screen_stop_rc_btn", "phone_off"),
                    ("screen_change_app_btn", "swap")):
        d[stem + "_normal.png"] = icon_button(g, 44, 22, WHITE, RAISED, round_bg=True)
        d[stem + "_hot.png"] = icon_button(g, 44, 22, WHITE, RAISED_HOT, round_bg=True)
        d[stem + "_pushed.png"] = icon_button(g, 44, 22, WHITE, ACCENT_PUSHED, round_bg=True)
    d["screen_add_room_btn_disabled.png"] = icon_button("add_room", 44, 22, DIM, PANEL, round_bg=True)
    for state, fill in (("normal", RED), ("hot", RED_HOT), ("pushed", RED_PUSHED)):
        d["stop_screen_btn_%s.png" % state] = wide_button(300, 40, fill)

    # Settings page.
    d["config_modify_btn_normal.png"] = pill_outline(52, 24, "none", ACCENT)
    d["config_modify_btn_hot.png"] = pill_outline(52, 24, "#1F3F47", ACCENT_HOT)
    d["config_modify_btn_pushed.png"] = pill_outline(52, 24, "#17464A", ACCENT_PUSHED)
    d["config_auto_start_open_btn.png"] = switch(True)
    d["config_auto_start_close_btn.png"] = switch(False)
    d["config_language_cn_btn.png"] = language(True)
    d["config_language_en_btn.png"] = language(False)
    for state, color in (("normal", MUTED), ("hot", WHITE), ("pushed", ACCENT)):
        d["config_redirect_btn_%s.png" % state] = svg(20, 20, glyph("chevron_right", 0, 0, 20, color))
        d["back_btn_%s.png" % state] = svg(16, 16, glyph("chevron_left", 0, 0, 16, color, stroke=2.4))
    d["config_update_new_image.png"] = new_badge()

    # Error tip and warning card.
    d["error_sign.png"] = svg(16, 16, circle(8, 8, 8, RED) + glyph("exclaim", 0, 0, 16, WHITE, stroke=2.6))
    d["warning_sign.png"] = svg(40, 40, glyph("triangle", 0, 0, 40, AMBER) + glyph("exclaim", 8, 11, 24, TITLE, 2.6))
    d["warning_cancel_btn_normal.png"] = wide_button(120, 36, "none", LINE)
    d["warning_cancel_btn_hot.png"] = wide_button(120, 36, RAISED, MUTED)
    d["warning_cancel_btn_pushed.png"] = wide_button(120, 36, PANEL, MUTED)
    for state, fill in (("normal", ACCENT), ("hot", ACCENT_HOT), ("pushed", ACCENT_PUSHED)):
        d["warning_confirm_btn_%s.png" % state] = wide_button(120, 36, fill)

    # Tray menu: 16 x 16 glyphs before each row's text.
    for stem, g in (("pause", "pause"), ("start", "play"), ("stop", "stop"), ("update", "download"),
                    ("about", "info"), ("quit", "power")):
        d["tray_menu_%s_image.png" % stem] = svg(16, 16, glyph(g, 0, 0, 16, MUTED, stroke=2.2))

    # Notification window.
    d["notify_logo.png"] = svg(40, 40, logo(0, 0, 40))

    # The skin's own: the thumb of the help page's scroll bar (drawn with corners of 3).
    d["scroll_thumb_normal.png"] = svg(6, 24, rect(0, 0, 6, 24, 3, LINE))
    d["scroll_thumb_hot.png"] = svg(6, 24, rect(0, 0, 6, 24, 3, MUTED))
    return d


def spinner_frame(size, dot_color, background, step, steps=12):
    """One frame of a ring of dots whose bright head moves one place a frame."""
    body = rect(0, 0, size, size, 0, background)
    ring = size * 0.36
    dot = size * 0.085
    for i in range(steps):
        angle = 2 * math.pi * i / steps - math.pi / 2
        age = (step - i) % steps           # 0 = the head
        opacity = max(0.18, 1.0 - age * 0.11)
        body += circle(size / 2 + ring * math.cos(angle), size / 2 + ring * math.sin(angle), dot,
                       dot_color, opacity=opacity)
    return svg(size, size, body)


# name: (size, dot colour, background where the skin shows it)
ANIMATIONS = {
    "btn_loading_label.gif": (24, WHITE, ACCENT),       # on the accent button look
    "qrcode_loading.gif": (48, ACCENT, WHITE),          # in the white QR card
    "sub_screen_loading.gif": (16, ACCENT, WINDOW),     # in a casting-page row
}
FRAME_COUNT = 12
FRAME_DELAY_CS = 8  # hundredths of a second per frame


# ---- Rendering.

def render(svg_text, out_path, workdir):
    src = os.path.join(workdir, os.path.basename(out_path) + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg_text)
    subprocess.run(["rsvg-convert", "-f", "png", "-o", out_path, src], check=True)


def read_png_rgba(path):
    """Pixels of an 8-bit RGB or RGBA PNG as rsvg-convert writes it: width, height, rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
            if depth != 8 or color not in (2, 6) or interlace:
                raise ValueError(path + ": expected 8-bit RGB or RGBA without interlace")
            channels = 4 if color == 6 else 3
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def lzw_encode(indices, min_code_size=8):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bit_buffer, bit_count = bytearray(), 0, 0

    def emit(code, size):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += size
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def reset():
        return {bytes([i]): i for i in range(clear)}, end + 1, min_code_size + 1

    table, next_code, size = reset()
    emit(clear, size)
    current = b""
    for index in indices:
        candidate = current + bytes([index])
        if candidate in table:
            current = candidate
            continue
        emit(table[current], size)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, next_code, size = reset()
        current = bytes([index])
    if current:
        emit(table[current], size)
    emit(end, size)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def write_gif(path, frames, delay_cs):
    """Frames: equal-sized lists of opaque RGB rows. One global palette, endless loop."""
    height, width = len(frames[0]), len(frames[0][0])
    counts = {}
    for frame in frames:
        for row in frame:
            for rgb in row:
                counts[rgb] = counts.get(rgb, 0) + 1
    palette = sorted(counts, key=lambda c: -counts[c])[:256]
    index_of = {c: i for i, c in enumerate(palette)}

    def nearest(rgb):
        if rgb not in index_of:
            index_of[rgb] = min(range(len(palette)),
                                key=lambda i: sum((palette[i][k] - rgb[k]) ** 2 for k in range(3)))
        return index_of[rgb]

    palette += [(0, 0, 0)] * (256 - len(palette))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0xF7, 0, 0)   # global table of 256 colours
    out += b"".join(bytes(c) for c in palette)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"     # loop for ever
    for frame in frames:
        out += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delay_cs, 0, 0)   # keep, no transparency
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        data = lzw_encode([nearest(rgb) for row in frame for rgb in row])
        out += b"\x08"
        for i in range(0, len(data), 255):
            block = data[i:i + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    outdir = sys.argv[1]
    os.makedirs(outdir, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        jobs = [(text, os.path.join(outdir, name)) for name, text in sorted(drawings().items())]
        for name, (size, dot, background) in sorted(ANIMATIONS.items()):
            for step in range(FRAME_COUNT):
                jobs.append((spinner_frame(size, dot, background, step),
                             os.path.join(work, "%s.%02d.png" % (name, step))))
        # One rsvg-convert per drawing; they run side by side.
        with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
            for result in [pool.submit(render, text, path, work) for text, path in jobs]:
                result.result()
        for name in sorted(ANIMATIONS):
            frames = [read_png_rgba(os.path.join(work, "%s.%02d.png" % (name, step)))[2]
                      for step in range(FRAME_COUNT)]
            write_gif(os.path.join(outdir, name), frames, FRAME_DELAY_CS)


if __name__ == "__main__":
    main()
