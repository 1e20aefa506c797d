#!/usr/bin/env python3
"""Writes the skin documents and zips that the skin-document tests read.

    make_test_zips.py <folder>            test fixtures (docs/ and *.zip)
    make_test_zips.py --corpus xml <dir>  fuzz seeds for the parser
    make_test_zips.py --corpus zip <dir>  fuzz seeds for the zip reader

Corrupt zips are made from good ones by patching the bytes of one entry's
headers or data; what each holds is said where it is made.
"""
import io
import os
import struct
import sys
import zipfile

LIMIT = 4194304  # the largest skin file that is read

MAIN_XML = (
    '<?xml version="1.0" encoding="utf-8"?>\n'
    '<!-- the main window -->\n'
    '<Window size="400,300" caption="0,0,0,32">\n'
    '  <Font id="0" name="微软雅黑" size="12"/>\n'
    '  <VerticalLayout bkcolor="#FFFFFFFF">\n'
    '    <Button name="ok" text="OK &amp; close" tooltip="&lt;Enter&gt;" />\n'
    '    <Label name="title">Wireless &quot;cast&quot;</Label>\n'
    '  </VerticalLayout>\n'
    '</Window>\n')

# Documents the parser's fuzzer starts from, beside the skin above.
EXTRA_DOCS = [
    '<a/>',
    '<a x="1 &lt;2" y="&amp;&gt;&quot;&apos;&foo;"><b>t</b><c/></a>',
    '<?xml version="1.0"?><!-- c --><Window><Include source="x.xml" /></Window>',
    '<a><b><c>deep</c></b></a>   ',
    '<a x=\'1\'/>',
    '<a><b></a>',
    '<a x="unterminated',
    '<!-- never closed',
    '<Default name="Button" value="textcolor=&quot;#FF000000&quot;"/>',
]

# Fixed entry times: DOS 2019-05-17 13:45:30; the "UT" block says otherwise.
DOS_TIME = (2019, 5, 17, 13, 45, 30)
UT_MTIME = 1600000000  # 2020-09-13 12:26:40 UTC
UT_ATIME = 1500000000  # 2017-07-14 02:40:00 UTC


def entry(name, data, method=zipfile.ZIP_DEFLATED, external=0o100644 << 16, extra=b''):
    info = zipfile.ZipInfo(name, DOS_TIME)
    info.compress_type = method
    info.external_attr = external
    info.extra = extra
    return info, data


def make_zip(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w') as z:
        for info, data in entries:
            z.writestr(info, data)
    return bytearray(out.getvalue())


def headers(data, name):
    """Offsets of the local and central headers of entry `name`."""
    eocd = data.rfind(b'PK\x05\x06')
    count, size, offset = struct.unpack_from('<HII', data, eocd + 10)
    at = offset
    for _ in range(count):
        n, m, k = struct.unpack_from('<HHH', data, at + 28)
        local = struct.unpack_from('<I', data, at + 42)[0]
        if bytes(data[at + 46:at + 46 + n]) == name:
            return local, at
        at += 46 + n + m + k
    raise KeyError(name)


def data_offset(data, local):
    n, m = struct.unpack_from('<HH', data, local + 26)
    return local + 30 + n + m


def set_sizes(data, name, compressed=None, uncompressed=None):
    local, central = headers(data, name)
    if compressed is not None:
        struct.pack_into('<I', data, local + 18, compressed)
        struct.pack_into('<I', data, central + 20, compressed)
    if uncompressed is not None:
        struct.pack_into('<I', data, local + 22, uncompressed)
        struct.pack_into('<I', data, central + 24, uncompressed)


def rename(data, old, new):
    """Same-length rename in both headers, stored in no particular code page
    (the UTF-8 flag is cleared)."""
    assert len(old) == len(new)
    local, central = headers(data, old)
    struct.pack_into('<H', data, local + 6, struct.unpack_from('<H', data, local + 6)[0] & ~0x800)
    struct.pack_into('<H', data, central + 8, struct.unpack_from('<H', data, central + 8)[0] & ~0x800)
    data[local + 30:local + 30 + len(old)] = new
    data[central + 46:central + 46 + len(old)] = new


def skin_entries():
    big = ''.join('line %05d of the long entry\n' % i for i in range(4000)).encode()
    ut = struct.pack('<HHBii', 0x5455, 9, 3, UT_MTIME, UT_ATIME)
    return [
        entry('skin/Main.xml', MAIN_XML.encode()),
        entry('Res/Logo.PNG', bytes(range(256)) * 4, zipfile.ZIP_STORED),
        entry('res/big.txt', big),
        entry('res/', b'', zipfile.ZIP_STORED, external=(0o40755 << 16) | 0x10),
        entry('times.txt', b'ut', extra=ut),
        entry('hidden.txt', b'h', external=0x02 | 0x01 | 0x20),
        entry('empty.xml', b''),
        entry('limit.xml', (b'<a/>' + b' ' * (LIMIT - 4))),
        entry('toolarge.xml', (b'<a/>' + b' ' * (LIMIT - 3))),
        entry('stored.xml', b'<Window title="stored"/>', zipfile.ZIP_STORED),
    ]


def fixtures(folder):
    os.makedirs(os.path.join(folder, 'docs'), exist_ok=True)
    with open(os.path.join(folder, 'docs', 'Main.xml'), 'wb') as f:
        f.write(MAIN_XML.encode())
    with open(os.path.join(folder, 'docs', 'MainBom.xml'), 'wb') as f:
        f.write(b'\xef\xbb\xbf' + MAIN_XML.encode())

    skin = make_zip(skin_entries())
    zips = {'skin.zip': skin}
    # An archive that starts after other bytes of the same file.
    zips['prefixed.bin'] = bytearray(b'P' * 1000) + skin
    # Half an archive: no end-of-directory record is left.
    zips['truncated.zip'] = skin[:len(skin) // 2]

    # A stored entry whose data no longer matches its CRC.
    badcrc = bytearray(skin)
    local, _ = headers(badcrc, b'stored.xml')
    badcrc[data_offset(badcrc, local) + 3] ^= 0x20
    zips['badcrc.zip'] = badcrc

    # Deflated data that does not inflate.
    badflate = bytearray(skin)
    local, _ = headers(badflate, b'skin/Main.xml')
    start = data_offset(badflate, local)
    badflate[start:start + 8] = b'\xff' * 8
    zips['badflate.zip'] = badflate

    # An entry whose local header has lost its signature.
    badlocal = bytearray(skin)
    local, _ = headers(badlocal, b'stored.xml')
    badlocal[local:local + 4] = b'XXXX'
    zips['badlocal.zip'] = badlocal

    # An entry whose data would run past the end of the archive.
    pastend = make_zip([entry('a.txt', b'x' * 100, zipfile.ZIP_STORED)])
    set_sizes(pastend, b'a.txt', compressed=100000, uncompressed=100000)
    zips['pastend.zip'] = pastend

    # An entry that claims 4 GB from a few bytes of deflated data.
    huge = make_zip([entry('huge.xml', b'<a/>')])
    set_sizes(huge, b'huge.xml', uncompressed=0xFFFFFF00)
    zips['hugesize.zip'] = huge

    # An entry that declares more bytes than its data inflates to.
    short = make_zip([entry('short.xml', b'<a/>' * 50)])
    set_sizes(short, b'short.xml', uncompressed=250)
    zips['short.zip'] = short

    # Names outside ASCII, in the two code pages the tests run under.
    utf8 = make_zip([entry('café/Ünïcode.xml', b'<a/>')])
    zips['names-utf8.zip'] = utf8
    cp1252 = make_zip([entry('cafX/XnXcode.xml', b'<a/>')])
    rename(cp1252, b'cafX/XnXcode.xml', 'café/Ünïcode.xml'.encode('cp1252'))
    zips['names-cp1252.zip'] = cp1252

    for name, data in zips.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)


def corpus(kind, folder):
    os.makedirs(folder, exist_ok=True)
    if kind == 'xml':
        docs = [MAIN_XML] + EXTRA_DOCS
        for i, doc in enumerate(docs):
            with open(os.path.join(folder, 'doc%02d.xml' % i), 'wb') as f:
                f.write(doc.encode())
        return
    # Small archives only: the fuzzer mutates whole inputs.
    small = [e for e in skin_entries() if len(e[1]) < 20000]
    seeds = [make_zip(small), make_zip(small[:2]),
             make_zip([entry('a.txt', b'x' * 100, zipfile.ZIP_STORED)])]
    for i, data in enumerate(seeds):
        with open(os.path.join(folder, 'zip%02d.zip' % i), 'wb') as f:
            f.write(data)


def main(argv):
    if len(argv) == 4 and argv[1] == '--corpus' and argv[2] in ('xml', 'zip'):
        corpus(argv[2], argv[3])
    elif len(argv) == 2:
        fixtures(argv[1])
        # The test runner takes this as the sign that the fixtures are all made.
        print('test script: ran to its end')
    else:
        sys.stderr.write(__doc__)
        return 2
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
