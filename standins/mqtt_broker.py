#!/usr/bin/python3
"""Debian's mosquitto MQTT broker on 127.0.0.1, for the tests, the benchmarks
and scripts/run.sh.

  mqtt_broker.py [--port P] [--user NAME:PASSWORD ...] [--control-connect PORT]
                 [--max-seconds S]

It writes a password file with the given users (mosquitto_passwd), starts
mosquitto with `allow_anonymous false`, no persistence and every log type,
on port P of 127.0.0.1 (or on a free port, tried again when another program
takes it first), and keeps the broker's log. When the broker listens it
writes one line, "READY port=<p>": to stdout, or, with --control-connect, as
the first line on a connection it makes to 127.0.0.1:PORT, which then serves
as a control connection; it stops the broker and exits when that connection
closes, so a test that dies cannot leave a broker behind. SIGTERM or Ctrl-C
ends it too, and it always ends after --max-seconds (900 by default).

Control protocol: one JSON object per line in, one per line out
({"ok": true, ...} or {"ok": false, "error": text}):
  {"cmd":"stop"}    stop the broker
  {"cmd":"start"}   start it again on the port it had
  {"cmd":"freeze"}  hold the broker still (SIGSTOP): its connections stay
                    open and nothing is answered, as a broker that hangs
  {"cmd":"thaw"}    let it go on (SIGCONT)
  {"cmd":"log"}     -> "lines": every line the broker logged so far
  {"cmd":"wait_log", "text": t, "count": n, "timeout_ms": ms}
                    -> "count": how many logged lines contain t, once that
                       is n or more or the time is up
  {"cmd":"mute"}    -> "port": a second listener on 127.0.0.1 that accepts
                       connections, reads what comes and never answers (a
                       broker that does not answer the CONNECT)
  {"cmd":"mute_state"} -> "accepted": connections it took, "ended": how many
                       of them the client closed
  {"cmd":"unmute"}  close that listener and its connections; its port is then
                    a closed one
  {"cmd":"quit"}
"""
import argparse
import ctypes
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

HOST = "127.0.0.1"
PR_SET_PDEATHSIG = 1


def die_with_parent():
    # The broker ends with this script, however the script ends.
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((HOST, 0))
        return s.getsockname()[1]


class Broker:
    def __init__(self, folder, users):
        self.folder = folder
        self.passwords = os.path.join(folder, "passwords")
        open(self.passwords, "w").close()
        # Started by root, mosquitto reads the file as its own user.
        os.chmod(folder, 0o755)
        os.chmod(self.passwords, 0o644)
        for user in users:
            name, _, password = user.partition(":")
            subprocess.run(["mosquitto_passwd", "-b", self.passwords, name, password], check=True,
                           stdout=subprocess.DEVNULL)
        self.port = 0
        self.process = None
        self.lines = []
        self.changed = threading.Condition()

    def _config(self, port):
        path = os.path.join(self.folder, "mosquitto.conf")
        with open(path, "w") as f:
            f.write("listener %d %s\n" % (port, HOST))
            f.write("allow_anonymous false\npassword_file %s\n" % self.passwords)
            f.write("persistence false\nlog_dest stderr\nlog_type all\nlog_timestamp false\n")
            f.write("connection_messages true\n")
        return path

    def _read_log(self, process):
        for raw in process.stderr:
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            with self.changed:
                self.lines.append(line)
                self.changed.notify_all()
        with self.changed:
            self.changed.notify_all()

    def start(self, port=0, attempts=5):
        """Starts mosquitto and waits until it listens; True when it does."""
        for _ in range(attempts):
            chosen = port or free_port()
            with self.changed:
                first = len(self.lines)
            process = subprocess.Popen(["mosquitto", "-c", self._config(chosen)], stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                       preexec_fn=die_with_parent)
            threading.Thread(target=self._read_log, args=(process,), daemon=True).start()
            deadline = time.monotonic() + 10
            with self.changed:
                while True:
                    if any(" running" in l for l in self.lines[first:]):
                        self.port, self.process = chosen, process
                        return True
                    if process.poll() is not None or time.monotonic() > deadline:
                        break
                    self.changed.wait(0.05)
            process.kill()
            process.wait()
            if port:
                break
        return False

    def freeze(self, frozen):
        if not self.process:
            return False
        self.process.send_signal(signal.SIGSTOP if frozen else signal.SIGCONT)
        return True

    def stop(self):
        if self.process:
            self.freeze(False)  # a held broker would not see the signal
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            self.process = None

    def count(self, text):
        return sum(1 for l in self.lines if text in l)

    def wait_log(self, text, count, timeout_ms):
        deadline = time.monotonic() + timeout_ms / 1000.0
        with self.changed:
            while self.count(text) < count and time.monotonic() < deadline:
                self.changed.wait(max(0.0, min(0.1, deadline - time.monotonic())))
            return self.count(text)


class Mute:
    """A listener that takes connections and never answers."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.bind((HOST, 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.lock = threading.Lock()
        self.conns = []
        self.accepted = 0
        self.ended = 0
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                conn, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.conns.append(conn)
                self.accepted += 1
            threading.Thread(target=self._drain, args=(conn,), daemon=True).start()

    def _drain(self, conn):
        try:
            while conn.recv(4096):
                pass
            with self.lock:
                self.ended += 1
        except OSError:
            pass

    def state(self):
        with self.lock:
            return {"ok": True, "accepted": self.accepted, "ended": self.ended}

    def close(self):
        self.listener.close()
        with self.lock:
            for conn in self.conns:
                try:
                    conn.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                conn.close()
            self.conns = []


def serve(broker, conn):
    mute = None
    reader = conn.makefile("rb")
    for raw in reader:
        try:
            request = json.loads(raw)
            cmd = request.get("cmd")
            if cmd == "quit":
                conn.sendall(b'{"ok": true}\n')
                return
            if cmd == "stop":
                broker.stop()
                reply = {"ok": True}
            elif cmd == "start":
                reply = {"ok": broker.start(broker.port)} if not broker.process else {"ok": True}
                if not reply["ok"]:
                    reply["error"] = "the broker did not start again on port %d" % broker.port
            elif cmd in ("freeze", "thaw"):
                reply = {"ok": broker.freeze(cmd == "freeze")}
                if not reply["ok"]:
                    reply["error"] = "the broker does not run"
            elif cmd == "mute":
                if mute:
                    mute.close()
                mute = Mute()
                reply = {"ok": True, "port": mute.port}
            elif cmd == "mute_state":
                reply = mute.state() if mute else {"ok": False, "error": "no mute listener"}
            elif cmd == "unmute":
                if mute:
                    mute.close()
                reply = {"ok": True}
            elif cmd == "log":
                with broker.changed:
                    reply = {"ok": True, "lines": list(broker.lines)}
            elif cmd == "wait_log":
                reply = {"ok": True, "count": broker.wait_log(request["text"], int(request.get("count", 1)),
                                                              int(request.get("timeout_ms", 5000)))}
            else:
                reply = {"ok": False, "error": "unknown command %r" % cmd}
        except Exception as e:  # a bad request is answered, not fatal
            reply = {"ok": False, "error": str(e)}
        conn.sendall((json.dumps(reply) + "\n").encode())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--user", action="append", default=[])
    parser.add_argument("--control-connect", type=int, default=0)
    parser.add_argument("--max-seconds", type=float, default=900)
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="pondra-mqtt-")
    broker = Broker(folder, args.user)

    def finish(*_, code=0):
        broker.stop()
        shutil.rmtree(folder, ignore_errors=True)
        os._exit(code)

    signal.signal(signal.SIGTERM, finish)
    signal.signal(signal.SIGINT, finish)
    threading.Timer(args.max_seconds, finish).start()

    if not broker.start(args.port):
        sys.stderr.write("mqtt_broker: mosquitto did not start:\n" + "\n".join(broker.lines) + "\n")
        finish(code=1)
    ready = "READY port=%d\n" % broker.port
    if args.control_connect:
        conn = socket.create_connection((HOST, args.control_connect))
        conn.sendall(ready.encode())
        serve(broker, conn)
        finish()
    sys.stdout.write(ready)
    sys.stdout.flush()
    while True:
        time.sleep(3600)


if __name__ == "__main__":
    main()
