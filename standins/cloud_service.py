"""Stand-in for the cloud service and the version service of the tray program.

Answers the endpoints the program calls, from a table of rooms (rooms.json):

  GET  /tumvale/devices/tpcode/?tp_code=<code>,<code>,...
       {"status":200,"result":[<one object per known code, in query order>]}
       each object: {"tp_code","lan_ip","room_name","port","box_status"}
       (box_status "4" or "5": the box is busy); unknown codes are left out
  POST /tumvale/mqtt/client/   {"status":201,"result":<the table's "pairing">}
  GET  /ps/versions?enterprise=<code>&os=3
       {"status":200,"result":<the table's "version">}
  GET  /ps/Setup.msi   the installer, when the table's "version" has
       "installer": {"marker": <letters, digits, "-" or "_">}: a real MSI,
       built with wixl (update_installer.wxs) when the table is loaded, that
       installs [ProgramFilesFolder]PondraUpdateTest\<marker>\installed.txt.
       The version answer then gets its size as "filesize" and its address
       (from the request's Host) as "url", unless the table gives them.

The recording server (recording_http_server.py --rooms FILE) uses it for
every request that no scripted rule answers, so a test can still script
errors, silence or malformed answers for single requests.
"""
import base64
import json
import os
import re
import subprocess
import tempfile
import urllib.parse

INSTALLER_PATH = "/ps/Setup.msi"
INSTALLER_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "update_installer.wxs")


def build_installer(marker, version):
    """The bytes of a tiny MSI that installs one file under the marker's folder."""
    if not re.fullmatch(r"[A-Za-z0-9_-]{1,64}", marker):
        raise ValueError("installer marker %r: letters, digits, '-' and '_' only" % marker)
    if not re.fullmatch(r"\d{1,3}(\.\d{1,5}){1,3}", version):
        version = "1.0.0"
    with tempfile.TemporaryDirectory(prefix="pondra-msi-") as folder:
        payload = os.path.join(folder, "installed.txt")
        with open(payload, "w", encoding="ascii") as out:
            out.write("Pondra update stand-in %s %s\r\n" % (marker, version))
        msi = os.path.join(folder, "Setup.msi")
        # wixl finds the payload relative to the folder it runs in.
        built = subprocess.run(["wixl", "-D", "Marker=" + marker, "-D", "Version=" + version,
                                "-o", msi, INSTALLER_SOURCE], cwd=folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if built.returncode != 0:
            raise ValueError("wixl failed: %s" % built.stderr.decode("utf-8", "replace").strip())
        with open(msi, "rb") as source:
            return source.read()


class CloudService:
    def __init__(self, table):
        self.table = table
        version = table.get("version", {})
        installer = version.get("installer")
        self.installer = None
        if installer is not None:
            self.installer = build_installer(str(installer.get("marker", "")), str(version.get("versioncode", "")))

    @classmethod
    def from_file(cls, path):
        with open(path, encoding="utf-8") as source:
            return cls(json.load(source))

    def answer(self, method, target, body, host="127.0.0.1"):
        """A rule for the recording server, or None when this is no cloud endpoint."""
        path, _, query = target.partition("?")
        params = urllib.parse.parse_qs(query, keep_blank_values=True)
        if method == "GET" and path == "/tumvale/devices/tpcode/":
            return self._json({"status": 200, "result": self._rooms(params.get("tp_code", [""])[0])})
        if method == "POST" and path == "/tumvale/mqtt/client/":
            return self._json({"status": 201, "result": self.table.get("pairing", {})})
        if method == "GET" and path == "/ps/versions":
            return self._json({"status": 200, "result": self._version(host)})
        if method == "GET" and path == INSTALLER_PATH and self.installer is not None:
            return {"status": 200, "headers": [["Content-Type", "application/x-msi"]],
                    "body_b64": base64.b64encode(self.installer).decode("ascii")}
        return None

    def _version(self, host):
        version = {k: v for k, v in self.table.get("version", {}).items() if k != "installer"}
        if self.installer is not None:
            version.setdefault("filesize", str(len(self.installer)))
            version.setdefault("url", "http://%s%s" % (host, INSTALLER_PATH))
        return version

    def _rooms(self, codes):
        rooms = self.table.get("rooms", {})
        found = []
        for code in codes.split(","):
            if code in rooms:
                found.append(dict({"tp_code": code}, **rooms[code]))
        return found

    @staticmethod
    def _json(answer):
        return {"status": 200, "headers": [["Content-Type", "application/json;charset=UTF-8"]],
                "body": json.dumps(answer, ensure_ascii=False, separators=(",", ":"))}
