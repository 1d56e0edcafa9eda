#!/usr/bin/env python3
"""Fails when a source file under src/ includes a layer it may not use.

The layers and what each may use come from the build itself: every `doz_layer(NAME DEPS ...)` (and the
`target_link_libraries(NAME INTERFACE ...)` of a layer without sources) in src/*/CMakeLists.txt names
the layers directly under it; a layer may use those and, through them, everything under them. Folders
of src/ that are no layer (the programs' main()) may include anything. A layer may also borrow single
header-only files of a layer it does not link, listed in its CMakeLists.txt as
`set(DOZ_BORROWED_HEADERS path/of/header.h ...)`.

Usage: check_layers.py [SOURCE_ROOT]   (default: the checkout this script lives in)
"""

import pathlib
import re
import sys

LAYER_CALL = re.compile(r"\bdoz_layer\(\s*(\w+)([^)]*)\)", re.S)
INTERFACE_CALL = re.compile(r"\btarget_link_libraries\(\s*(\w+)\s+INTERFACE([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](([A-Za-z0-9_]+)/[^>"]*)')
BORROWED_CALL = re.compile(r"\bset\(\s*DOZ_BORROWED_HEADERS([^)]*)\)", re.S)
SOURCE_ENDINGS = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"}


def direct_deps(src: pathlib.Path) -> dict:
    """Each layer folder of src/ with the layers its CMakeLists.txt says it links."""
    folders = {p.parent.name for p in src.glob("*/CMakeLists.txt")}
    deps = {}
    for cmake in sorted(src.glob("*/CMakeLists.txt")):
        text = re.sub(r"#[^\n]*", "", cmake.read_text())
        for pattern in (LAYER_CALL, INTERFACE_CALL):
            for name, args in pattern.findall(text):
                if name != cmake.parent.name:
                    continue
                words = args.replace("DEPS", " ").replace("PRIVATE_DEPS", " ").split()
                deps.setdefault(name, set()).update(w for w in words if w in folders)
    return deps


def borrowed(src: pathlib.Path) -> dict:
    """Each layer folder with the single headers of other layers it may include without linking them."""
    out = {}
    for cmake in sorted(src.glob("*/CMakeLists.txt")):
        text = re.sub(r"#[^\n]*", "", cmake.read_text())
        for args in BORROWED_CALL.findall(text):
            out.setdefault(cmake.parent.name, set()).update(args.split())
    return out


def allowed(deps: dict) -> dict:
    """The transitive closure: a layer may use itself and everything under what it links."""
    out = {}
    for layer in deps:
        seen, todo = {layer}, list(deps[layer])
        while todo:
            d = todo.pop()
            if d not in seen:
                seen.add(d)
                todo.extend(deps.get(d, ()))
        out[layer] = seen
    return out


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1])
    src = root / "src"
    deps = direct_deps(src)
    if not deps:
        print(f"check_layers: no layers found under {src}", file=sys.stderr)
        return 2
    may = allowed(deps)
    borrows = borrowed(src)
    faults = []
    for layer, permitted in sorted(may.items()):
        for path in sorted((src / layer).rglob("*")):
            if path.suffix not in SOURCE_ENDINGS or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match or match.group(2) not in may or match.group(2) in permitted:
                    continue
                if match.group(1) in borrows.get(layer, ()):
                    continue
                faults.append(f"{path.relative_to(root)}:{number}: layer {layer} includes "
                              f"{match.group(2)} ({line.strip()})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} include(s) reach a layer that is not below", file=sys.stderr)
        return 1
    order = ", ".join(f"{layer} -> {' '.join(sorted(may[layer] - {layer})) or '(none)'}" for layer in sorted(may))
    print(f"check_layers: layers keep to their order ({order})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
