"""Stand-in for the cloud service and the version service of the tray program.

Answers the endpoints the program calls, from a table of rooms (rooms.json):

  GET  /tumvale/devices/tpcode/?tp_code=<code>,<code>,...
       {"status":200,"result":[<one object per known code, in query order>]}
       each object: {"tp_code","lan_ip","room_name","port","box_status"}
       (box_status "4" or "5": the box is busy); unknown codes are left out
  POST /tumvale/mqtt/client/   {"status":201,"result":<the table's "pairing">}
  GET  /ps/versions?enterprise=<code>&os=3
       {"status":200,"result":<the table's "version">}

The recording server (recording_http_server.py --rooms FILE) uses it for
every request that no scripted rule answers, so a test can still script
errors, silence or malformed answers for single requests.
"""
import json
import urllib.parse


class CloudService:
    def __init__(self, table):
        self.table = table

    @classmethod
    def from_file(cls, path):
        with open(path, encoding="utf-8") as source:
            return cls(json.load(source))

    def answer(self, method, target, body):
        """A rule for the recording server, or None when this is no cloud endpoint."""
        path, _, query = target.partition("?")
        params = urllib.parse.parse_qs(query, keep_blank_values=True)
        if method == "GET" and path == "/tumvale/devices/tpcode/":
            return self._json({"status": 200, "result": self._rooms(params.get("tp_code", [""])[0])})
        if method == "POST" and path == "/tumvale/mqtt/client/":
            return self._json({"status": 201, "result": self.table.get("pairing", {})})
        if method == "GET" and path == "/ps/versions":
            return self._json({"status": 200, "result": self.table.get("version", {})})
        return None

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
