#!/usr/bin/python3
"""Drawings made by other programs, for the save tests, and what poppler reads from a drawing.

  make-info OUT        two sheets with a document information dictionary, packed into object streams
                       and linearized by qpdf
  make-utf8 OUT        a PDF 2.0 sheet whose annotation and title are UTF-8 text, with its own appearance
  make-poppler OUT     a sheet with markups added through poppler-glib
  make-spooled OUT     the PDF 2.0 sheet of make-utf8 as a plot spooler leaves it: a line before the
                       header (the offsets count from the header) and trailer entries of its own
  make-layers OUT      a sheet with three layers (optional content): "Walls" and "Furniture" shown,
                       "Notes" hidden as the file opens
  dump FILE            JSON of what poppler reads: version, document information, and each sheet's
                       annotations (kind, rectangle, colour, contents, author, subject); the page labels
                       and the modification date, which a save changes, are left out
  labels FILE          JSON of the page labels
  changed OLD NEW      JSON of the objects NEW defines differently from OLD (its appended save): number,
                       what the object is, and whether OLD had no object of that number
"""
import json
import os
import re
import subprocess
import sys

import gi

gi.require_version("Poppler", "0.18")
from gi.repository import GLib, Poppler  # noqa: E402


def uri(path):
    return GLib.filename_to_uri(os.path.abspath(path), None)


def write_pdf(path, objects, version="1.7", info=None, before=b"", trailer_entries=b""):
    """Writes numbered objects (bytes, in order from 1) with a cross-reference table; `before` comes
    before the header, and the offsets count from the header."""
    out = bytearray(b"%PDF-" + version.encode() + b"\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for n, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % n + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f\r\n" % (len(objects) + 1)
    for off in offsets:
        out += b"%010d 00000 n\r\n" % off
    trailer = b"<< /Size %d /Root 1 0 R" % (len(objects) + 1)
    if info:
        trailer += b" /Info %d 0 R" % info
    trailer += b" /ID [<6A1F0C2D3E4F50617283940A1B2C3D4E> <6A1F0C2D3E4F50617283940A1B2C3D4E>]" + trailer_entries + b" >>"
    out += b"trailer\n" + trailer + b"\nstartxref\n%d\n%%%%EOF\n" % xref
    with open(path, "wb") as f:
        f.write(before + out)


def stream(data, extra=b""):
    return b"<< /Length %d %s>>\nstream\n" % (len(data), extra) + data + b"\nendstream"


def sheet_objects(titles, first=1):
    """Catalog, page tree, one page and content stream per title, and a font; numbered from `first`."""
    n = len(titles)
    font = first + 2 + 2 * n
    kids = b" ".join(b"%d 0 R" % (first + 2 + 2 * i) for i in range(n))
    objs = [b"<< /Type /Catalog /Pages %d 0 R >>" % (first + 1),
            b"<< /Type /Pages /Kids [%s] /Count %d >>" % (kids, n)]
    for i, title in enumerate(titles):
        objs.append(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 792 612] /Contents %d 0 R "
                    b"/Resources << /Font << /F1 %d 0 R >> >> >>" % (first + 1, first + 3 + 2 * i, font))
        objs.append(stream(b"BT /F1 24 Tf 72 520 Td (" + title.encode() + b") Tj ET\n"
                           b"0.2 w 36 36 720 540 re S"))
    objs.append(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>")
    return objs


def make_info(out):
    raw = out + ".raw.pdf"
    objs = sheet_objects(["A-101 FIRST FLOOR PLAN", "A-102 SECOND FLOOR PLAN"])
    objs.append(b"<< /Title (Level 1 Floor Plan) /Subject (Construction drawings) /Author (Ana Ruiz) "
                b"/Creator (CAD Export 12) /Producer (Plot Driver 3.1) /Keywords (plan; level 1) "
                b"/CreationDate (D:20240301100000+01'00') /ModDate (D:20240302113000+01'00') >>")
    write_pdf(raw, objs, version="1.4", info=len(objs))
    subprocess.run(["qpdf", "--object-streams=generate", "--linearize", raw, out], check=True)


def utf8(text):
    return b"<EFBBBF" + text.encode("utf-8").hex().upper().encode() + b">"


def make_utf8(out, **spooled):
    objs = sheet_objects(["A-201 GRUNDRISS"])
    # Page 3 gets the annotation; objects 6 (annotation), 7 (its appearance) and 8 (information).
    objs[2] = objs[2][:-2] + b" /Annots [6 0 R] >>"
    objs.append(b"<< /Type /Annot /Subtype /Square /Rect [100 100 300 200] /C [0 0.5 1] /P 3 0 R "
                b"/NM (sq-1) /Contents " + utf8("Grundriss – Süd ✓ prüfen") + b" /T " + utf8("Jürgen Groß") +
                b" /Subj " + utf8("Prüfung") + b" /M (D:20240301100000Z) /CreationDate (D:20240301100000Z) "
                b"/BS << /W 2 >> /AP << /N 7 0 R >> >>")
    objs.append(stream(b"0 0.5 1 RG 2 w 1 1 198 98 re S", b"/Type /XObject /Subtype /Form /BBox [0 0 200 100] "))
    objs.append(b"<< /Title " + utf8("Grundriss – Süd") + b" /Author " + utf8("Jürgen Groß") +
                b" /CreationDate (D:20240301100000Z) >>")
    write_pdf(out, objs, version="2.0", info=8, **spooled)


def make_spooled(out):
    make_utf8(out, before=b"PLOT JOB 7 A-201\r\n",
              trailer_entries=b" /DocChecksum /3F2A1C0D9E8B7A6F5E4D3C2B1A098877 /PlotJob << /Sheet (A-201) /Copies 2 >>")


def color(r, g, b):
    c = Poppler.Color()
    c.red, c.green, c.blue = r, g, b
    return c


def rect(x1, y1, x2, y2):
    r = Poppler.Rectangle()
    r.x1, r.y1, r.x2, r.y2 = x1, y1, x2, y2
    return r


def point(x, y):
    p = Poppler.Point()
    p.x, p.y = x, y
    return p


def make_poppler(out):
    raw = out + ".raw.pdf"
    write_pdf(raw, sheet_objects(["S-301 FOUNDATION PLAN"]))
    doc = Poppler.Document.new_from_file(uri(raw), None)
    page = doc.get_page(0)
    square = Poppler.AnnotSquare.new(doc, rect(100, 100, 260, 200))
    square.set_color(color(65535, 0, 0))
    square.set_interior_color(color(65535, 65535, 0))
    square.set_contents("Check this footing")
    square.set_label("Bo Lind")
    page.add_annot(square)
    note = Poppler.AnnotText.new(doc, rect(400, 400, 420, 420))
    note.set_color(color(0, 0, 65535))
    note.set_contents("Verify with structural")
    note.set_label("Cy Moss")
    page.add_annot(note)
    line = Poppler.AnnotLine.new(doc, rect(300, 100, 500, 160), point(300, 100), point(500, 160))
    line.set_color(color(0, 32768, 0))
    line.set_contents("Grid line B")
    page.add_annot(line)
    if not doc.save(uri(out)):
        sys.exit("poppler could not save " + out)


def dump(path):
    doc = Poppler.Document.new_from_file(uri(path), None)
    out = {
        "version": doc.get_pdf_version_string(),
        "title": doc.get_title(), "subject": doc.get_subject(), "author": doc.get_author(),
        "creator": doc.get_creator(), "producer": doc.get_producer(), "keywords": doc.get_keywords(),
        "created": doc.get_creation_date(), "pages": [],
    }
    for i in range(doc.get_n_pages()):
        annots = []
        for m in doc.get_page(i).get_annot_mapping():
            a = m.annot
            c = a.get_color()
            entry = {
                "kind": a.get_annot_type().value_nick,
                "rect": [round(v, 2) for v in (m.area.x1, m.area.y1, m.area.x2, m.area.y2)],
                "color": [c.red, c.green, c.blue] if c else None,
                "contents": a.get_contents(),
            }
            if isinstance(a, Poppler.AnnotMarkup):
                entry["author"] = a.get_label()
                entry["subject"] = a.get_subject()
            annots.append(entry)
        out["pages"].append(sorted(annots, key=lambda e: json.dumps(e, sort_keys=True)))
    print(json.dumps(out, sort_keys=True, ensure_ascii=False))


def labels(path):
    doc = Poppler.Document.new_from_file(uri(path), None)
    print(json.dumps([doc.get_page(i).get_label() for i in range(doc.get_n_pages())], ensure_ascii=False))


def xref(path):
    lines = subprocess.run(["qpdf", "--show-xref", path], check=True, capture_output=True, text=True).stdout
    return {int(m.group(1)): m.group(2) for m in re.finditer(r"^(\d+)/\d+: (.*)$", lines, re.M)}


def what(path, number):
    text = subprocess.run(["qpdf", "--show-object=%d" % number, path], capture_output=True, text=True).stdout
    if "/Type /Annot" in text or re.search(r"/Subtype /(Square|Text|Line|Polygon|Circle|Ink|FreeText)", text):
        kind = re.search(r"/Subtype /(\w+)", text)
        return "annotation " + (kind.group(1) if kind else "?")
    for pattern, name in [(r"/Type /XObject", "appearance"), (r"/Type /XRef", "cross-reference stream"),
                          (r"/Type /Catalog", "catalog"), (r"/Type /Page\b", "page"), (r"/Producer|/ModDate", "information")]:
        if re.search(pattern, text):
            return name
    return "other"



def make_layers(out):
    content = b"""/OC /Walls BDC
0 0 0 RG 6 w 40 40 532 316 re S 40 200 m 300 200 l S 300 40 m 300 356 l S
EMC
/OC /Furniture BDC
0.2 0.4 0.8 rg 80 80 120 60 re f 360 240 150 70 re f 380 80 60 60 re f
EMC
/OC /Notes BDC
BT /F1 18 Tf 320 170 Td (SEE NOTE 4) Tj ET
EMC"""
    write_pdf(out, [
        b"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R 5 0 R 6 0 R]"
        b" /D << /Order [4 0 R 5 0 R 6 0 R] /OFF [6 0 R] >> >> >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 396] /Contents 7 0 R"
        b" /Resources << /Properties << /Walls 4 0 R /Furniture 5 0 R /Notes 6 0 R >> /Font << /F1 8 0 R >> >> >>",
        b"<< /Type /OCG /Name (Walls) >>",
        b"<< /Type /OCG /Name (Furniture) >>",
        b"<< /Type /OCG /Name (Notes) >>",
        stream(content),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ])

def changed(old, new):
    before, after = xref(old), xref(new)
    out = [{"number": n, "is": what(new, n), "new": n not in before} for n in sorted(after) if before.get(n) != after[n]]
    print(json.dumps(out))


if __name__ == "__main__":
    commands = {"make-info": make_info, "make-utf8": make_utf8, "make-poppler": make_poppler,
                "make-spooled": make_spooled, "make-layers": make_layers, "dump": dump, "labels": labels,
                "changed": changed}
    if len(sys.argv) < 3 or sys.argv[1] not in commands:
        sys.exit(__doc__)
    commands[sys.argv[1]](*sys.argv[2:])
