#!/usr/bin/env python3
"""The include check on small made-up trees: a tree whose includes follow its links passes,
and each kind of fault (a header of an unlinked target, a header reached only through a
linked target's links, a link cycle, a header-only target included without its link) is
reported with the file and line; an operating-system header outside the platform folders
fails it, and so does a shared module that exports engine symbols or carries its own copy of
the engine core (small objects compiled here)."""
import io
import json
import os
import subprocess
import sys
import tempfile
import unittest
from contextlib import redirect_stdout

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402


def target(root, folder, sources, links=(), kind="STATIC_LIBRARY"):
    return {"type": kind, "dir": os.path.join(root, folder),
            "SOURCES": list(sources) if kind != "INTERFACE_LIBRARY" else [],
            "INTERFACE_SOURCES": [os.path.join(root, folder, s) for s in sources]
            if kind == "INTERFACE_LIBRARY" else [],
            "LINK_LIBRARIES": list(links) if kind != "INTERFACE_LIBRARY" else [],
            "INTERFACE_LINK_LIBRARIES": list(links),
            "INCLUDE_DIRECTORIES": [root], "INTERFACE_INCLUDE_DIRECTORIES": [root]}


# Three layers: core <- mid <- top, and a header-only target "names" that mid links.
FILES = {
    "core/core.h": "#pragma once\n#include <vector>\n",
    "core/core.cpp": '#include "core/core.h"\n',
    "names/names.h": "#pragma once\n",
    "mid/mid.h": '#pragma once\n#include "core/core.h"\n',
    "mid/mid.cpp": '#include "mid/mid.h"\n#include "names/names.h"\n',
    "top/top.cpp": '#include "mid/mid.h"\n#include "core/core.h"\n',
}


def graph_of(root, links):
    return {
        "core": target(root, "core", ["core.cpp"], links.get("core", [])),
        "names": target(root, "names", ["names.h"], links.get("names", []), "INTERFACE_LIBRARY"),
        "mid": target(root, "mid", ["mid.cpp"], links.get("mid", ["core", "$<LINK_ONLY:names>"])),
        "top": target(root, "top", ["top.cpp"], links.get("top", ["mid", "core"]), "EXECUTABLE"),
    }


class IncludeCheck(unittest.TestCase):
    def run_check(self, extra_files=None, links=None, args=()):
        with tempfile.TemporaryDirectory() as root:
            root = os.path.realpath(root)
            for rel, text in {**FILES, **(extra_files or {})}.items():
                os.makedirs(os.path.join(root, os.path.dirname(rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w") as f:
                    f.write(text)
            graph_file = os.path.join(root, "graph.json")
            with open(graph_file, "w") as f:
                json.dump(graph_of(root, links or {}), f)
            out = io.StringIO()
            with redirect_stdout(out):
                status = check_includes.main(["--graph", graph_file, "--source", root, *args])
            return status, out.getvalue()

    def test_includes_that_follow_the_links_pass(self):
        status, out = self.run_check()
        self.assertEqual((status, out), (0, ""))

    def test_each_fault_is_reported_with_its_place(self):
        cases = [
            # (what, files replaced, links replaced, a line that must be printed)
            ("a lower layer includes a higher one",
             {"core/core.cpp": '#include "core/core.h"\n#include "mid/mid.h"\n'}, None,
             "core/core.cpp:2: core includes mid/mid.h of mid, which it does not link"),
            ("a header reached only through another target's links",
             {"top/top.cpp": '#include "names/names.h"\n'}, None,
             "top/top.cpp:1: top includes names/names.h of names, which it does not link"),
            ("a header-only target included without its link",
             None, {"mid": ["core"]},
             "mid/mid.cpp:2: mid includes names/names.h of names, which it does not link"),
            ("a header of a target includes what that target does not link",
             {"mid/mid.h": '#pragma once\n#include "top/top.h"\n', "top/top.h": "#pragma once\n"},
             None, "mid/mid.h:2: mid includes top/top.h of top, which it does not link"),
            ("two targets link each other",
             None, {"core": ["mid"]}, "link cycle: core -> mid -> core"),
        ]
        for what, files, links, expected in cases:
            with self.subTest(what):
                status, out = self.run_check(files, links)
                self.assertEqual(status, 1)
                self.assertIn(expected, out.splitlines())

    def test_platform_headers_only_in_the_platform_folders(self):
        allowed = ("--os-allowed", "platforms")
        cases = [
            # (what, files added or replaced, a line that must be printed, or None: passes)
            ("the core includes a POSIX header",
             {"core/core.cpp": '#include "core/core.h"\n#include <unistd.h>\n'},
             "core/core.cpp:2: includes the platform header unistd.h outside the platform folders (platforms)"),
            ("a header of the core includes a system folder's header",
             {"core/core.h": "#pragma once\n#include <sys/stat.h>\n"},
             "core/core.h:2: includes the platform header sys/stat.h outside the platform folders (platforms)"),
            ("a game folder includes SDL",
             {"top/top.cpp": '#include "mid/mid.h"\n#include <SDL2/SDL.h>\n'},
             "top/top.cpp:2: includes the platform header SDL2/SDL.h outside the platform folders (platforms)"),
            ("a file of no target outside the platforms opens a library",
             {"loose/loader.cpp": "#include <dlfcn.h>\n"},
             "loose/loader.cpp:1: includes the platform header dlfcn.h outside the platform folders (platforms)"),
            ("a platform folder includes them", {"platforms/desktop/window.cpp":
                                                 "#include <SDL2/SDL.h>\n#include <unistd.h>\n#include <sys/wait.h>\n"},
             None),
            ("standard headers anywhere", {"core/core.cpp": "#include <thread>\n#include <csignal>\n#include <filesystem>\n"},
             None),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                status, out = self.run_check(files, args=allowed)
                if expected is None:
                    self.assertEqual((status, out), (0, ""))
                else:
                    self.assertEqual(status, 1)
                    self.assertIn(expected, out.splitlines())

    def test_a_module_takes_the_engine_from_its_library(self):
        core_cpp = "namespace engine { int frames = 0; int tick() { return ++frames; } }\n"
        entry = 'namespace engine { int tick(); }\nextern "C" __attribute__((visibility("default"))) int entry() { return engine::tick(); }\n'
        exported = 'namespace engine { int draw() { return 1; } }\nextern "C" int entry() { return engine::draw(); }\n'
        with tempfile.TemporaryDirectory() as d:
            def build(name, sources, *flags):
                files = []
                for i, text in enumerate(sources):
                    files.append(os.path.join(d, f"{name}{i}.cpp"))
                    with open(files[-1], "w") as f:
                        f.write(text)
                out = os.path.join(d, f"lib{name}.so")
                subprocess.run(["c++", "-shared", "-fPIC", "-o", out, *files, *flags], check=True)
                return out
            core = build("core", [core_cpp])
            cases = [
                # (what, the module, a fault that must be printed, or None: passes)
                ("a module linked to the engine's library, exporting its entry only",
                 build("linked", [entry], "-fvisibility=hidden", "-L" + d, "-lcore"), None),
                ("a module with its own copy of the engine, hidden",
                 build("copy", [entry, core_cpp], "-fvisibility=hidden"),
                 "libcopy.so carries a copy of the engine core: 2 of its definitions, such as engine::tick()"),
                ("a module that exports an engine function",
                 build("exports", [exported]),
                 "libexports.so exports 1 symbol(s) of the engine, such as engine::draw()"),
            ]
            for what, module, expected in cases:
                with self.subTest(what):
                    out = check_includes.module_faults(core, [module])
                    self.assertEqual(out, [] if expected is None else [expected])

    def test_the_drawn_graph_has_every_link(self):
        with tempfile.TemporaryDirectory() as root:
            graph_file = os.path.join(root, "graph.json")
            with open(graph_file, "w") as f:
                json.dump(graph_of(os.path.realpath(root), {}), f)
            out = io.StringIO()
            with redirect_stdout(out):
                check_includes.main(["--graph", graph_file, "--source", root, "--draw"])
        edges = {line.strip() for line in out.getvalue().splitlines() if "->" in line}
        self.assertEqual(edges, {'"mid" -> "core";', '"mid" -> "names";',
                                 '"top" -> "core";', '"top" -> "mid";'})


if __name__ == "__main__":
    unittest.main()
