#!/usr/bin/python3
"""Recording HTTP(S) server on loopback for the tests and benchmarks.

It records every request byte for byte (request line, headers in order, body)
and answers as the caller scripts it over a control channel. Start:

  recording_http_server.py [--https] [--control-connect PORT] [--max-seconds S]
                           [--rooms FILE [--boxes]] [--frames-dir DIR] [--port P]

It listens on 127.0.0.1: plain HTTP (port P, or a free one), HTTPS with
a self-signed certificate made by openssl at start (--https), and a control
port. With --rooms it is also the stand-in cloud and version service
(cloud_service.py): requests that no scripted rule matches are answered
from that room table; with --boxes it also runs a stand-in box
(box_service.py) on the address of every room of the table, so one command
starts every party the program talks to. Boxes keep their latest frame in
DIR (default: a fresh folder under the temp folder). SIGTERM or Ctrl-C ends it. When ready it writes one line, "READY http=<p> https=<p> control=<p>"
(https only with --https): to stdout, or, with --control-connect, as the
first line on a connection it makes to 127.0.0.1:PORT, which then serves as
a control connection; the server exits when that connection closes, so a
test that dies cannot leave it behind. It always exits after --max-seconds.

Control protocol (on the control port or the connect-back connection): one
JSON object per line in, one per line out ({"ok": true, ...} or
{"ok": false, "error": text}):
  {"cmd":"answer", <match>, <answer>}  add a rule; the first rule (in the
      order added) that matches and has uses left answers.
      match:  "path" (path without query, or "*"), optional "prefix": true,
              "method", "tls" (bool), "port", "times" (uses; default unlimited)
      answer: "status" (200), "reason", "headers" [[name, value], ...],
              "body" (text, sent as UTF-8) or "body_b64",
              "length": "auto" (Content-Length of the body, default) |
                        <n> (declared, may exceed the body) | "none",
              "chunked": true, "chunk_size" (1024), "final_chunk" (true),
              "after": "keep" | "close" | "hold" (hold: stay connected and
                        silent until the client gives up),
              "silent": true (read the request, never answer),
              "delay_ms": wait before answering,
              "pace_ms", "pace_bytes" (1024): a plain body is sent
                        pace_bytes at a time, pace_ms apart, the first
                        piece with the head (a slow peer); a chunked one a
                        chunk each pace_ms,
              "repeat": n (send the body n times; -1: without end, until
                        the client goes; needs "length": "none" or chunked),
              "gate": name (with "pace_ms", a plain body: the pieces after
                        the first wait until the gate is opened)
      A request that no rule matches gets 404 "no rule".
  {"cmd":"requests"}   -> "requests": [{"index", "address", "port", "tls", "method",
      "target", "version", "headers": [[n, v]...], "head_b64" (request line
      and headers, raw, up to the blank line), "body_b64", "complete"}]
  {"cmd":"wait", "count": n, "timeout_ms": t}  -> "count": recorded so far
  {"cmd":"listen", "port": p, "tls": bool}  another listener (port 0: any)
  {"cmd":"rooms", "table": {...}}  serve the cloud endpoints from this
      room table (the layout of rooms.json) from now on
  {"cmd":"installer"}  -> "body_b64": the installer the version service
      serves now ("" when its table names none)
  {"cmd":"open_gate", "gate": name}  the bodies held at that gate go on
  {"cmd":"clear"} forget requests; {"cmd":"reset"} forget rules and gates too;
  {"cmd":"quit"}
Boxes (box_service.py), each on a loopback address of its own:
  {"cmd":"box", "address": a, "mirror_port": p}  start one box (HTTP 50102,
      UDP 50103, the stream on p; p 0: no stream port); fails when an
      address or port is taken
  {"cmd":"boxes"}  start a box for every room of the room table -> "boxes"
  {"cmd":"box_state", "address": a}  -> "connections", "open", "hellos",
      "frames", "width", "height", "frame_file"
  {"cmd":"datagrams", "address": a, "from": i}  -> "datagrams": [{"text",
      "t_ns", "k_ns"}] from the i-th on
  {"cmd":"frame", "address": a}  -> "png_b64": the latest frame
  {"cmd":"drop", "address": a}  close its open stream connections -> "dropped"
  {"cmd":"notice", "address": a, "status": n}  the box sends "STATUS n" to
      its senders -> "sent" (connections written to)
"""
import argparse
import base64
import http
import json
import os
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import threading
import time

from box_service import Box, box_answer, rooms_boxes, HTTP_PORT
from cloud_service import CloudService

HOST = "127.0.0.1"


class State:
    def __init__(self):
        self.lock = threading.Condition()
        self.rules = []
        self.requests = []
        self.tls_context = None
        self.ports = {}
        self.cloud = None
        self.boxes = {}
        self.frames_dir = None
        self.own_frames_dir = False
        self.open_gates = set()


def shutdown(*_):
    """Ends the server; a frames folder it made itself goes with it."""
    if STATE.own_frames_dir:
        shutil.rmtree(STATE.frames_dir, ignore_errors=True)
    os._exit(0)


STATE = State()


def make_tls_context():
    folder = tempfile.mkdtemp(prefix="recording-server-")
    try:
        key, cert = os.path.join(folder, "key.pem"), os.path.join(folder, "cert.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", key, "-out", cert],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        return context
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def read_head(conn, pending):
    while b"\r\n\r\n" not in pending:
        data = conn.recv(65536)
        if not data:
            return None, pending
        pending += data
    end = pending.index(b"\r\n\r\n") + 4
    return pending[:end], pending[end:]


def read_exact(conn, pending, count):
    while len(pending) < count:
        data = conn.recv(65536)
        if not data:
            return pending, b"", False
        pending += data
    return pending[:count], pending[count:], True


def read_chunked(conn, pending):
    body = b""
    while True:
        while b"\r\n" not in pending:
            data = conn.recv(65536)
            if not data:
                return body, b"", False
            pending += data
        line, pending = pending.split(b"\r\n", 1)
        size = int(line.split(b";")[0].strip() or b"0", 16)
        chunk, pending, ok = read_exact(conn, pending, size + 2)
        if not ok:
            return body + chunk, b"", False
        if size == 0:
            return body, pending, True
        body += chunk[:size]


def parse_head(head):
    lines = head[:-4].decode("latin-1").split("\r\n")
    parts = lines[0].split(" ", 2) + ["", "", ""]
    headers = []
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers.append([name, value.strip()])
    return parts[0], parts[1], parts[2], headers


def header(headers, name):
    for n, v in headers:
        if n.lower() == name.lower():
            return v
    return None


def find_rule(method, target, tls, port, body=b"", host=HOST, box=False):
    path = target.split("?", 1)[0]
    with STATE.lock:
        for rule in STATE.rules:
            if rule.get("times", -1) == 0:
                continue
            want = rule.get("path", "*")
            if want != "*" and not (path.startswith(want) if rule.get("prefix") else path == want):
                continue
            if "method" in rule and rule["method"] != method:
                continue
            if "tls" in rule and bool(rule["tls"]) != tls:
                continue
            if "port" in rule and rule["port"] != port:
                continue
            if rule.get("times", -1) > 0:
                rule["times"] -= 1
            return rule
        cloud = STATE.cloud
    answer = box_answer(method, target) if box else None
    answer = answer or (cloud.answer(method, target, body, host) if cloud else None)
    return answer or {"status": 404, "body": "no rule for %s %s\n" % (method, path)}


def wait_for_close(conn):
    try:
        while conn.recv(65536):
            pass
    except OSError:
        pass


def send_answer(conn, rule, method):
    """Sends the scripted answer; returns True when the connection stays usable."""
    if rule.get("delay_ms"):
        time.sleep(rule["delay_ms"] / 1000.0)
    if rule.get("silent"):
        wait_for_close(conn)
        return False
    status = int(rule.get("status", 200))
    try:
        reason = rule.get("reason", http.HTTPStatus(status).phrase)
    except ValueError:
        reason = "Status"
    body = base64.b64decode(rule["body_b64"]) if "body_b64" in rule else rule.get("body", "").encode("utf-8")
    if method == "HEAD":
        body = b""
    headers = [list(h) for h in rule.get("headers", [])]
    chunked = bool(rule.get("chunked"))
    length = rule.get("length", "auto")
    complete = True
    if chunked:
        headers.append(["Transfer-Encoding", "chunked"])
        complete = rule.get("final_chunk", True)
    elif length == "auto":
        headers.append(["Content-Length", str(len(body))])
    elif length != "none":
        headers.append(["Content-Length", str(int(length))])
        complete = int(length) == len(body)
    else:
        complete = False  # the end of the body is the end of the connection
    after = rule.get("after", "keep" if complete else "close")
    if after != "keep" and header(headers, "Connection") is None:
        headers.append(["Connection", "close"])
    out = ("HTTP/1.1 %d %s\r\n" % (status, reason)).encode("latin-1")
    for name, value in headers:
        out += ("%s: %s\r\n" % (name, value)).encode("utf-8")
    out += b"\r\n"
    repeat = int(rule.get("repeat", 1))
    if repeat != 1 and body:
        conn.sendall(out)
        sent = 0
        while repeat < 0 or sent < repeat:
            conn.sendall(b"%x\r\n" % len(body) + body + b"\r\n" if chunked else body)
            sent += 1
        if chunked and rule.get("final_chunk", True):
            conn.sendall(b"0\r\n\r\n")
        return False
    if chunked:
        size = max(1, int(rule.get("chunk_size", 1024)))
        paced = bool(rule.get("pace_ms"))
        if paced:
            conn.sendall(out)
            out = b""
        for at in range(0, len(body), size):
            piece = body[at:at + size]
            if paced:
                if at:
                    time.sleep(rule["pace_ms"] / 1000.0)
                conn.sendall(b"%x\r\n" % len(piece) + piece + b"\r\n")
            else:
                out += b"%x\r\n" % len(piece) + piece + b"\r\n"
        if rule.get("final_chunk", True):
            out += b"0\r\n\r\n"
    elif rule.get("pace_ms"):
        conn.sendall(out)
        step = max(1, int(rule.get("pace_bytes", 1024)))
        for at in range(0, len(body), step):
            if at:
                wait_for_gate(rule.get("gate"))
                time.sleep(rule["pace_ms"] / 1000.0)
            conn.sendall(body[at:at + step])
        out = b""
    else:
        out += body
    conn.sendall(out)
    if after == "hold":
        wait_for_close(conn)
        return False
    return after == "keep"


def wait_for_gate(gate):
    """Holds a paced body until its gate is opened (no gate: goes on)."""
    if not gate:
        return
    with STATE.lock:
        while gate not in STATE.open_gates:
            STATE.lock.wait()


def serve_connection(conn, port, tls, box=False):
    try:
        if tls:
            conn = STATE.tls_context.wrap_socket(conn, server_side=True)
        pending = b""
        while True:
            head, pending = read_head(conn, pending)
            if head is None:
                if pending:
                    record(conn, port, tls, pending, b"", False)
                return
            method, target, version, headers = parse_head(head)
            complete = True
            body = b""
            if (header(headers, "Transfer-Encoding") or "").lower() == "chunked":
                body, pending, complete = read_chunked(conn, pending)
            elif header(headers, "Content-Length"):
                body, pending, complete = read_exact(conn, pending, int(header(headers, "Content-Length")))
            record(conn, port, tls, head, body, complete, (method, target, version, headers))
            if not complete:
                return
            host = header(headers, "Host") or "%s:%d" % (HOST, port)
            if not send_answer(conn, find_rule(method, target, tls, port, body, host, box), method):
                return
    except (OSError, ssl.SSLError, ValueError):
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def record(conn, port, tls, head, body, complete, parsed=None):
    method, target, version, headers = parsed or ("", "", "", [])
    try:
        address = conn.getsockname()[0]
    except OSError:
        address = ""
    with STATE.lock:
        STATE.requests.append({
            "index": len(STATE.requests), "address": address, "port": port, "tls": tls,
            "method": method, "target": target, "version": version, "headers": headers,
            "head_b64": base64.b64encode(head).decode("ascii"),
            "body_b64": base64.b64encode(body).decode("ascii"), "complete": complete})
        STATE.lock.notify_all()


def listen(port, tls, host=HOST, box=False):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        server.bind((host, port))
    except OSError:
        server.close()
        raise
    server.listen(64)
    port = server.getsockname()[1]

    def accept_loop():
        while True:
            conn, _ = server.accept()
            conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
            threading.Thread(target=serve_connection, args=(conn, port, tls, box), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()
    return port


def start_box(address, mirror_port):
    """Starts the box of an address (HTTP first, so a taken address fails early)."""
    with STATE.lock:
        if address in STATE.boxes:
            return STATE.boxes[address]
    with STATE.lock:
        if STATE.frames_dir is None:
            STATE.frames_dir = tempfile.mkdtemp(prefix="pondra-box-frames-")
            STATE.own_frames_dir = True
        os.makedirs(STATE.frames_dir, exist_ok=True)
    box = Box(address, mirror_port, STATE.frames_dir)
    listen(HTTP_PORT, False, address, box=True)
    box.start()
    with STATE.lock:
        STATE.boxes[address] = box
    return box


def find_box(message):
    with STATE.lock:
        box = STATE.boxes.get(message.get("address"))
    if box is None:
        raise KeyError("no box at %r" % message.get("address"))
    return box


def box_command(cmd, message):
    if cmd == "box":
        return {"ok": True, "box": start_box(message["address"], int(message.get("mirror_port", 0))).state()}
    if cmd == "boxes":
        table = STATE.cloud.table if STATE.cloud else {}
        return {"ok": True, "boxes": [start_box(a, p).state() for a, p in rooms_boxes(table)]}
    box = find_box(message)
    if cmd == "box_state":
        return dict({"ok": True}, **box.state())
    if cmd == "datagrams":
        return {"ok": True, "datagrams": box.datagrams_since(int(message.get("from", 0)))}
    if cmd == "frame":
        return {"ok": True, "png_b64": base64.b64encode(box.latest_frame()).decode("ascii")}
    if cmd == "drop":
        return {"ok": True, "dropped": box.drop()}
    if cmd == "notice":
        return {"ok": True, "sent": box.notice(int(message["status"]))}
    return None


def control_command(message):
    cmd = message.get("cmd")
    if cmd in ("box", "boxes", "box_state", "datagrams", "frame", "drop", "notice"):
        return box_command(cmd, message)
    if cmd == "answer":
        rule = {k: v for k, v in message.items() if k != "cmd"}
        with STATE.lock:
            STATE.rules.append(rule)
        return {"ok": True}
    if cmd == "requests":
        with STATE.lock:
            return {"ok": True, "requests": list(STATE.requests)}
    if cmd == "wait":
        deadline = time.monotonic() + message.get("timeout_ms", 5000) / 1000.0
        with STATE.lock:
            while len(STATE.requests) < message.get("count", 1) and time.monotonic() < deadline:
                STATE.lock.wait(max(0.0, deadline - time.monotonic()))
            return {"ok": len(STATE.requests) >= message.get("count", 1), "count": len(STATE.requests)}
    if cmd == "listen":
        tls = bool(message.get("tls"))
        if tls and STATE.tls_context is None:
            return {"ok": False, "error": "started without --https"}
        return {"ok": True, "port": listen(int(message.get("port", 0)), tls)}
    if cmd == "rooms":
        cloud = CloudService(message["table"])
        with STATE.lock:
            STATE.cloud = cloud
        return {"ok": True}
    if cmd == "installer":
        with STATE.lock:
            installer = STATE.cloud.installer if STATE.cloud else None
        return {"ok": True, "body_b64": base64.b64encode(installer or b"").decode("ascii")}
    if cmd == "open_gate":
        with STATE.lock:
            STATE.open_gates.add(message["gate"])
            STATE.lock.notify_all()
        return {"ok": True}
    if cmd in ("clear", "reset"):
        with STATE.lock:
            STATE.requests = []
            if cmd == "reset":
                STATE.rules = []
                STATE.open_gates = set()
        return {"ok": True}
    if cmd == "quit":
        shutdown()
    return {"ok": False, "error": "unknown command %r" % cmd}


def serve_control(conn, exit_on_close):
    stream = conn.makefile("rwb")
    try:
        for line in stream:
            if not line.strip():
                continue
            try:
                reply = control_command(json.loads(line))
            except (ValueError, KeyError, TypeError, OSError) as error:
                reply = {"ok": False, "error": str(error)}
            stream.write(json.dumps(reply).encode("utf-8") + b"\n")
            stream.flush()
    except OSError:
        pass
    finally:
        if exit_on_close:
            shutdown()


def main():
    parser = argparse.ArgumentParser(description="Recording HTTP(S) test server on 127.0.0.1")
    parser.add_argument("--https", action="store_true")
    parser.add_argument("--control-connect", type=int, default=0)
    parser.add_argument("--max-seconds", type=float, default=900)
    parser.add_argument("--rooms", help="room table: also serve the cloud endpoints")
    parser.add_argument("--port", type=int, default=0, help="plain HTTP port (default: a free one)")
    parser.add_argument("--boxes", action="store_true", help="a stand-in box for every room of --rooms")
    parser.add_argument("--frames-dir", help="where boxes keep their latest frame")
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, shutdown)
    signal.signal(signal.SIGINT, shutdown)
    if args.rooms:
        STATE.cloud = CloudService.from_file(args.rooms)
    STATE.frames_dir = args.frames_dir
    if args.boxes:
        for address, port in rooms_boxes(STATE.cloud.table if STATE.cloud else {}):
            start_box(address, port)
            print("box %s: HTTP %d, UDP 50103, stream %s, frames %s"
                  % (address, HTTP_PORT, port or "-", STATE.boxes[address].frame_file), file=sys.stderr)
    if args.https:
        STATE.tls_context = make_tls_context()
    ready = "READY http=%d" % listen(args.port, False)
    if args.https:
        ready += " https=%d" % listen(0, True)

    control = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    control.bind((HOST, 0))
    control.listen(8)
    ready += " control=%d" % control.getsockname()[1]

    def control_accept_loop():
        while True:
            conn, _ = control.accept()
            threading.Thread(target=serve_control, args=(conn, False), daemon=True).start()

    threading.Thread(target=control_accept_loop, daemon=True).start()

    if args.control_connect:
        back = socket.create_connection((HOST, args.control_connect))
        back.sendall((ready + "\n").encode("ascii"))
        threading.Thread(target=serve_control, args=(back, True), daemon=True).start()
    else:
        print(ready, flush=True)
    time.sleep(args.max_seconds)
    shutdown()


if __name__ == "__main__":
    main()
