#!/usr/bin/env python3
"""Every `native` method the Java side declares has its function in libvimo.so, and the library exports
nothing a Java class does not declare (besides JNI_OnLoad).

Usage: check-natives.py LIBVIMO.so JAVA_ROOT [JAVA_ROOT ...]
Prints one line per mismatch and exits 1, or prints the count and exits 0. The desktop build also
exports the natives of com.vimo.game.DesktopSurface (the test's stand-in for a phone's surface); an
Android build must not, so `--android` checks that they are absent.
"""
import pathlib
import re
import subprocess
import sys

DESKTOP_ONLY = "com.vimo.game.DesktopSurface"


def jni_escape(name):
    out = []
    for ch in name:
        if ch == "_":
            out.append("_1")
        elif ch.isalnum() and ord(ch) < 128:
            out.append(ch)
        else:
            out.append("_0%04x" % ord(ch))
    return "".join(out)


def declared_natives(roots):
    natives = {}
    method = re.compile(r"\bnative\b[^;{]*?\b(\w+)\s*\(")
    for root in roots:
        for path in pathlib.Path(root).rglob("*.java"):
            text = path.read_text(encoding="utf-8")
            text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
            text = re.sub(r"//[^\n]*", "", text)
            package = re.search(r"^\s*package\s+([\w.]+)\s*;", text, flags=re.M)
            cls = re.search(r"\bclass\s+(\w+)", text)
            if not package or not cls:
                continue
            qualified = package.group(1) + "." + cls.group(1)
            for m in method.finditer(text):
                symbol = "Java_" + "_".join(jni_escape(p) for p in qualified.split(".")) + "_" + jni_escape(m.group(1))
                natives[symbol] = (qualified, m.group(1), str(path))
    return natives


def exported_symbols(library):
    out = subprocess.run(["nm", "-D", "--defined-only", library], check=True, capture_output=True, text=True).stdout
    return {line.split()[-1] for line in out.splitlines() if line.split()}


def main(argv):
    android = "--android" in argv
    args = [a for a in argv[1:] if a != "--android"]
    if len(args) < 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    library, roots = args[0], args[1:]
    natives = declared_natives(roots)
    exported = {s for s in exported_symbols(library) if s.startswith("Java_") or s == "JNI_OnLoad"}
    problems = []
    if "JNI_OnLoad" not in exported:
        problems.append("libvimo.so has no JNI_OnLoad")
    for symbol, (cls, method, path) in sorted(natives.items()):
        if android and cls == DESKTOP_ONLY:
            continue
        if symbol not in exported:
            problems.append(f"{cls}.{method} ({path}) is declared native but {symbol} is not exported")
    for symbol in sorted(exported - set(natives) - {"JNI_OnLoad"}):
        problems.append(f"{symbol} is exported but no Java class declares it")
    if android:
        for symbol, (cls, _, _) in natives.items():
            if cls == DESKTOP_ONLY and symbol in exported:
                problems.append(f"{symbol} is desktop-only but the Android library exports it")
    for p in problems:
        print(p)
    if problems:
        return 1
    print(f"{len(natives)} natives declared, all exported; nothing else exported but JNI_OnLoad")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
