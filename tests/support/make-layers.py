#!/usr/bin/python3
"""A drawing with optional content (layers), for the Layers menu's tests and captures.

  make-layers.py OUT    one sheet, 612 x 396, with three layers: "Walls" (a thick outline, shown),
                        "Furniture" (filled boxes, shown) and "Notes" (a text line, hidden when opened)
"""
import sys


def stream(content):
    data = content.encode()
    return b"<< /Length %d >>\nstream\n" % len(data) + data + b"\nendstream"


def main(out):
    page_content = """
/OC /Walls BDC
0 0 0 RG 6 w 40 40 532 316 re S 40 200 m 300 200 l S 300 40 m 300 356 l S
EMC
/OC /Furniture BDC
0.2 0.4 0.8 rg 80 80 120 60 re f 360 240 150 70 re f 380 80 60 60 re f
EMC
/OC /Notes BDC
BT /F1 18 Tf 320 170 Td (SEE NOTE 4) Tj ET
EMC
"""
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [4 0 R 5 0 R 6 0 R]"
        b" /D << /Order [4 0 R 5 0 R 6 0 R] /OFF [6 0 R] >> >> >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 396] /Contents 7 0 R"
        b" /Resources << /Properties << /Walls 4 0 R /Furniture 5 0 R /Notes 6 0 R >>"
        b" /Font << /F1 8 0 R >> >> >>",
        b"<< /Type /OCG /Name (Walls) >>",
        b"<< /Type /OCG /Name (Furniture) >>",
        b"<< /Type /OCG /Name (Notes) >>",
        stream(page_content),
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    pdf = bytearray(b"%PDF-1.7\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for n, body in enumerate(objects, start=1):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n" % n + body + b"\nendobj\n"
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f\r\n" % (len(objects) + 1)
    for off in offsets:
        pdf += b"%010d 00000 n\r\n" % off
    pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    with open(out, "wb") as f:
        f.write(pdf)


if __name__ == "__main__":
    main(sys.argv[1])
