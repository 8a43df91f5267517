"""Small helpers shared by every content writer: output paths and byte-stable JSON."""
import json
import os

OUT = None  # asset root being written; set by the entry script


def set_out(path):
    global OUT
    OUT = path


def path(rel):
    full = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    return full


def write_text(rel, text):
    with open(path(rel), "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def _is_flat(v):
    return isinstance(v, list) and all(not isinstance(x, (list, dict)) for x in v)


def dumps(obj, indent=0, step=2):
    """JSON with one line per member but flat arrays (grid rows, numbers) kept on one line,
    so level grids read like the board they describe."""
    pad = " " * (indent + step)
    end = " " * indent
    if isinstance(obj, dict):
        if not obj:
            return "{}"
        items = [pad + json.dumps(k, ensure_ascii=False) + ": " + dumps(v, indent + step, step)
                 for k, v in obj.items()]
        return "{\n" + ",\n".join(items) + "\n" + end + "}"
    if isinstance(obj, list):
        if _is_flat(obj):
            return "[" + ", ".join(json.dumps(x, ensure_ascii=False) for x in obj) + "]"
        items = [pad + dumps(v, indent + step, step) for v in obj]
        return "[\n" + ",\n".join(items) + "\n" + end + "]"
    if isinstance(obj, float):
        r = round(obj, 4)
        if r == int(r):
            return str(int(r)) + ".0" if False else json.dumps(r)
        return json.dumps(r)
    return json.dumps(obj, ensure_ascii=False)


def write_json(rel, obj, compact=False):
    if compact:
        text = json.dumps(obj, ensure_ascii=False, separators=(",", ":"))
    else:
        text = dumps(obj)
    write_text(rel, text + "\n")


def write_csv(rel, rows):
    """Rows of plain texts; a text holding a comma or a quote is quoted the way the game's
    reader undoes it (doubled quotes inside)."""
    lines = []
    for row in rows:
        cells = []
        for c in row:
            c = str(c)
            if "," in c or '"' in c:
                c = '"' + c.replace('"', '""') + '"'
            cells.append(c)
        lines.append(",".join(cells))
    write_text(rel, "\n".join(lines) + "\n")
