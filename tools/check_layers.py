#!/usr/bin/env python3
"""Fails when a C++ file includes what its folder may not use.

Every folder of src/ is either a layer or a program folder, and the script says so for each; a folder that is
neither fails the check, so none goes unseen.

- A layer is a folder whose CMakeLists.txt declares `doz_layer(NAME DEPS ...)` (or, without sources,
  `target_link_libraries(NAME INTERFACE ...)`). It may use the layers it names and, through them, everything under
  them. It may also borrow single header-only files of a layer it does not link, listed in its CMakeLists.txt as
  `set(DOZ_BORROWED_HEADERS path/of/header.h ...)`.
- A program folder (src/main) declares programs with `add_executable(NAME sources...)`. Each of its sources may use
  its own folder and what its program links (`target_link_libraries(NAME ...)`), with everything under that; a
  header may use what the sources of its own folder may use. Sources named through a variable are found from the
  `file(GLOB ...)` that sets it.
- Nothing includes a program folder but itself.

bench/, fuzz/ and tools/ (their C++ files) are the developer programs: they may use every layer of src/ and the
tests' shared helpers (tests/support), but no program folder of src/, no test program's own files (tests/<layer>)
and no file of another of these three folders. tests/ itself is not checked: a test may drive anything.

Usage: check_layers.py [SOURCE_ROOT]   (default: the checkout this script lives in)
"""

import pathlib
import re
import sys

LAYER_CALL = re.compile(r"\bdoz_layer\(\s*(\w+)([^)]*)\)", re.S)
INTERFACE_CALL = re.compile(r"\btarget_link_libraries\(\s*(\w+)\s+INTERFACE([^)]*)\)", re.S)
EXECUTABLE_CALL = re.compile(r"\badd_executable\(\s*([\w-]+)([^)]*)\)", re.S)
LINK_CALL = re.compile(r"\btarget_link_libraries\(\s*([\w-]+)([^)]*)\)", re.S)
GLOB_CALL = re.compile(r"\bfile\(\s*GLOB(?:_RECURSE)?\s+(\w+)([^)]*)\)", re.S)
BORROWED_CALL = re.compile(r"\bset\(\s*DOZ_BORROWED_HEADERS([^)]*)\)", re.S)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])(([A-Za-z0-9_.]+)/[^>"]*|[^/>"]+)[>"]')
SOURCE_ENDINGS = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl"}
HEADER_ENDINGS = {".h", ".hpp", ".inl"}
TOOL_FOLDERS = ("bench", "fuzz", "tools")


def cmake_text(path: pathlib.Path) -> str:
    return re.sub(r"#[^\n]*", "", path.read_text())


def sources_under(folder: pathlib.Path):
    return sorted(p for p in folder.rglob("*") if p.suffix in SOURCE_ENDINGS and p.is_file())


def direct_deps(src: pathlib.Path, folders: set) -> dict:
    """Each layer folder of src/ with the layers its CMakeLists.txt says it links."""
    deps = {}
    for cmake in sorted(src.glob("*/CMakeLists.txt")):
        text = cmake_text(cmake)
        for pattern in (LAYER_CALL, INTERFACE_CALL):
            for name, args in pattern.findall(text):
                if name == cmake.parent.name:
                    deps.setdefault(name, set()).update(w for w in args.split() if w in folders)
    return deps


def borrowed(src: pathlib.Path) -> dict:
    """Each layer folder with the single headers of other layers it may include without linking them."""
    out = {}
    for cmake in sorted(src.glob("*/CMakeLists.txt")):
        for args in BORROWED_CALL.findall(cmake_text(cmake)):
            out.setdefault(cmake.parent.name, set()).update(args.split())
    return out


def closure(start, deps: dict) -> set:
    """The layers in start and everything under them."""
    seen, todo = set(), list(start)
    while todo:
        d = todo.pop()
        if d not in seen:
            seen.add(d)
            todo.extend(deps.get(d, ()))
    return seen


def programs(folder: pathlib.Path, layers: set) -> dict:
    """Each source file a program folder builds, with (program, the layers that program links)."""
    text = cmake_text(folder / "CMakeLists.txt")
    here = str(folder)
    globs = {}
    for var, args in GLOB_CALL.findall(text):
        found = set()
        for pattern in args.split():
            if pattern not in ("CONFIGURE_DEPENDS", "LIST_DIRECTORIES", "true", "false"):
                pattern = pattern.replace("${CMAKE_CURRENT_SOURCE_DIR}", here)
                # A relative pattern is relative to the folder, as in CMake.
                found.update(folder.glob(pattern) if not pattern.startswith("/") else
                             pathlib.Path("/").glob(pattern.lstrip("/")))
        globs[var] = found
    links = {}
    for name, args in LINK_CALL.findall(text):
        links.setdefault(name, set()).update(w for w in args.split() if w in layers)
    out = {}
    for name, args in EXECUTABLE_CALL.findall(text):
        for word in args.split():
            variable = re.fullmatch(r"\$\{(\w+)\}", word)
            files = globs.get(variable.group(1), set()) if variable else {folder / word}
            for f in files:
                out[f.resolve()] = (name, links.get(name, set()))
    return out


def resolve(include: str, path: pathlib.Path, roots) -> pathlib.Path:
    """Where a quoted include lands: beside the file, else under the first root that has it."""
    for base in (path.parent, *roots):
        candidate = (base / include).resolve()
        if candidate.is_file():
            return candidate
    return None


def main() -> int:
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[1]).resolve()
    src = root / "src"
    folders = {p.name for p in src.iterdir() if p.is_dir()} if src.is_dir() else set()
    deps = direct_deps(src, folders)
    if not deps:
        print(f"check_layers: no layers found under {src}", file=sys.stderr)
        return 2
    faults = []
    program_folders = {}
    for folder in sorted(folders - deps.keys()):
        cmake = src / folder / "CMakeLists.txt"
        if cmake.is_file() and EXECUTABLE_CALL.search(cmake_text(cmake)):
            program_folders[folder] = programs(src / folder, set(deps))
        else:
            faults.append(f"src/{folder}: declares neither a layer (doz_layer) nor a program (add_executable)")
    borrows = borrowed(src)

    def fault(path, number, who, what, line):
        faults.append(f"{path.relative_to(root)}:{number}: {who} includes {what} ({line.strip()})")

    def includes(path):
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match:
                yield number, line, match.group(1), match.group(2), match.group(3)

    # The layers: what they link and the headers they borrow.
    may = {layer: closure({layer}, deps) for layer in deps}
    for layer in sorted(deps):
        for path in sources_under(src / layer):
            for number, line, _, target, top in includes(path):
                if top in program_folders:
                    fault(path, number, f"layer {layer}", f"the program folder {top}", line)
                elif top in may and top not in may[layer] and target not in borrows.get(layer, ()):
                    fault(path, number, f"layer {layer}", top, line)

    # The program folders: each file what its program links.
    order = {}
    for folder, built in program_folders.items():
        by_dir = {}
        for path, (name, links) in built.items():
            by_dir.setdefault(path.parent, set()).update(closure(links, deps))
            order.setdefault(name, set()).update(closure(links, deps))
        for path in sources_under(src / folder):
            if path.suffix in HEADER_ENDINGS:
                who, permitted = f"a header of {folder}", by_dir.get(path.parent, set())
            elif path in built:
                who, permitted = f"program {built[path][0]}", closure(built[path][1], deps)
            else:
                faults.append(f"{path.relative_to(root)}: is built into no program of src/{folder}")
                continue
            for number, line, _, target, top in includes(path):
                if top in program_folders and top != folder:
                    fault(path, number, who, f"the program folder {top}", line)
                elif top in may and top not in permitted:
                    fault(path, number, who, top, line)

    # The developer programs: any layer and the tests' helpers, nothing private to another folder.
    tests = root / "tests"
    for tool in TOOL_FOLDERS:
        if not (root / tool).is_dir():
            continue
        for path in sources_under(root / tool):
            for number, line, quote, target, top in includes(path):
                if top in program_folders:
                    fault(path, number, tool, f"the program folder src/{top}", line)
                    continue
                landed = resolve(target, path, (src, tests)) if quote == '"' else None
                if landed is None or landed.is_relative_to(src):
                    continue
                owner = landed.relative_to(root).parts
                if owner[0] == "tests" and owner[1] != "support":
                    fault(path, number, tool, f"the files of test program tests/{owner[1]}", line)
                elif owner[0] != "tests" and owner[0] != tool:
                    fault(path, number, tool, f"the files of {owner[0]}/", line)

    for f in faults:
        print(f)
    if faults:
        print(f"check_layers: {len(faults)} include(s) reach what their folder may not use", file=sys.stderr)
        return 1
    described = [f"{layer} -> {' '.join(sorted(may[layer] - {layer})) or '(none)'}" for layer in sorted(may)]
    described += [f"{name} -> {' '.join(sorted(uses)) or '(none)'}" for name, uses in sorted(order.items())]
    print(f"check_layers: every folder keeps to its order ({', '.join(described)})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
