"""Stand-in for the meeting-room boxes the tray program casts to.

One Box per loopback address (the ports are fixed by the product, so each
box needs an address of its own):

  HTTP  <address>:50102  the screen record (POST /tumvale/screen-record/) and
        the cast rectangle (POST /tumvale/mouse); the recording server
        records them like any request and answers {"status":200}
  UDP   <address>:50103  the mouse datagrams ("x$y"), kept with their
        arrival times (time.monotonic_ns when this thread read them, and the
        kernel's receive time, SO_TIMESTAMPNS, in ns since the box started,
        free of this thread's scheduling)
  TCP   <address>:<port of the room table>  the screen stream of the
        mirroring SDK stand-in (standins/mirrorsdk): one line
        "MIRROR <key> <screen type>\\n", then frames, each a line
        "FRAME <width> <height> <bytes>\\n" followed by that many bytes of
        PNG; the latest frame of the box is kept in memory and as the file
        <frames folder>/box-<address>.png

drop() closes the open stream connections, as a box that goes away does.
notice(status) writes a line "STATUS <code>\\n" back on every open stream
connection, as a box tells its sender about itself (7: another sender took
the box over; 17: the box's device failed; the codes of the SDK's mirroring
status); the sender's SDK reports it to its program.
"""
import os
import struct
import socket
import threading
import time

# Linux: a datagram's receive time from the kernel, as a struct timespec.
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)

HTTP_PORT = 50102
UDP_PORT = 50103
MAX_LINE = 1024
MAX_FRAME = 64 * 1024 * 1024


class Box:
    def __init__(self, address, mirror_port, frames_dir):
        self.address = address
        self.mirror_port = mirror_port
        self.frame_file = os.path.join(frames_dir, "box-%s.png" % address)
        self.lock = threading.Lock()
        self.datagrams = []
        self.connections = 0
        self.hellos = []
        self.frames = 0
        self.frame = b""
        self.frame_size = (0, 0)
        self.open = []
        self.udp = None
        self.mirror = None

    def start(self):
        """Binds the UDP and stream ports; raises OSError when the address is taken."""
        udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        udp.bind((self.address, UDP_PORT))
        udp.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
        self.kernel_base = time.time_ns()
        mirror = None
        if self.mirror_port:
            mirror = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            mirror.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            try:
                mirror.bind((self.address, self.mirror_port))
                mirror.listen(16)
            except OSError:
                udp.close()
                mirror.close()
                raise
        self.udp, self.mirror = udp, mirror
        threading.Thread(target=self._receive_datagrams, daemon=True).start()
        if mirror:
            threading.Thread(target=self._accept_streams, daemon=True).start()

    def _receive_datagrams(self):
        while True:
            data, ancillary, _, _ = self.udp.recvmsg(65536, 64)
            arrived = time.monotonic_ns()
            kernel = 0
            for level, kind, value in ancillary:
                if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(value) >= 16:
                    seconds, nanoseconds = struct.unpack("qq", value[:16])
                    kernel = seconds * 1000000000 + nanoseconds - self.kernel_base
            with self.lock:
                self.datagrams.append({"text": data.decode("latin-1"), "t_ns": arrived, "k_ns": kernel})

    def _accept_streams(self):
        while True:
            conn, _ = self.mirror.accept()
            with self.lock:
                self.connections += 1
                self.open.append(conn)
            threading.Thread(target=self._read_stream, args=(conn,), daemon=True).start()

    def _read_stream(self, conn):
        stream = conn.makefile("rb")
        try:
            hello = stream.readline(MAX_LINE).decode("latin-1").strip()
            with self.lock:
                self.hellos.append(hello)
            while True:
                line = stream.readline(MAX_LINE).decode("latin-1").split()
                if len(line) != 4 or line[0] != "FRAME" or not 0 < int(line[3]) <= MAX_FRAME:
                    break
                png = stream.read(int(line[3]))
                if len(png) != int(line[3]):
                    break
                self._keep_frame(png, int(line[1]), int(line[2]))
        except (OSError, ValueError):
            pass
        finally:
            with self.lock:
                if conn in self.open:
                    self.open.remove(conn)
            try:
                conn.close()
            except OSError:
                pass

    def _keep_frame(self, png, width, height):
        with self.lock:
            self.frames += 1
            self.frame = png
            self.frame_size = (width, height)
        partial = self.frame_file + ".part"
        try:
            with open(partial, "wb") as out:
                out.write(png)
            os.replace(partial, self.frame_file)
        except OSError:
            pass

    def drop(self):
        with self.lock:
            conns, self.open = self.open, []
        for conn in conns:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
        return len(conns)

    def notice(self, status):
        line = b"STATUS %d\n" % int(status)
        with self.lock:
            conns = list(self.open)
        sent = 0
        for conn in conns:
            try:
                conn.sendall(line)
                sent += 1
            except OSError:
                pass
        return sent

    def state(self):
        with self.lock:
            return {"address": self.address, "mirror_port": self.mirror_port, "connections": self.connections,
                    "open": len(self.open), "hellos": list(self.hellos), "frames": self.frames,
                    "width": self.frame_size[0], "height": self.frame_size[1], "frame_file": self.frame_file}

    def datagrams_since(self, index):
        with self.lock:
            return self.datagrams[index:]

    def latest_frame(self):
        with self.lock:
            return self.frame


def rooms_boxes(table):
    """(address, stream port) of every box of a room table, in table order, once each."""
    seen = []
    for room in table.get("rooms", {}).values():
        address = room.get("lan_ip", "")
        port = room.get("port", "")
        key = (address, int(port) if str(port).isdigit() else 0)
        if address and key not in seen:
            seen.append(key)
    return seen


def box_answer(method, target):
    """The box's own answer to its two uploads; None for anything else."""
    path = target.split("?", 1)[0]
    if method == "POST" and path in ("/tumvale/screen-record/", "/tumvale/mouse"):
        return {"status": 200, "headers": [["Content-Type", "application/json;charset=UTF-8"]],
                "body": '{"status":200}'}
    return None
