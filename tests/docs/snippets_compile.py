"""Every C++ snippet of a hosting guide compiles with what the package ships:
CATessel_h.h, the example's bstr.h and the compiler's own headers. A snippet
is compiled inside a function of a host that has the few things the guide
takes as given (the control, its parent window, an event sink); its
declarations of entry points and a sink's methods stand at file scope.

    snippets_compile.py GUIDE COMPILER INCLUDE_DIR EXAMPLE_DIR WORK_DIR
"""
import pathlib
import re
import subprocess
import sys

PRELUDE = """#include <windows.h>
#include <ole2.h>
#include <olectl.h>
#include <utility>
#include <vector>
#include <wrl/client.h>
#include "CATessel_h.h"
#include "bstr.h"
using Microsoft::WRL::ComPtr;
using host::Bstr;
// What the guide's snippets take from the host around them.
extern HWND parent;
extern HINSTANCE instance;
extern int width, height;
extern ComPtr<ITesselWnd7> control;
extern Bstr file;
extern IDispatch* sink;
void ShowContextMenu(TreeIdentifier tree);
void UpdateStatus();
struct Sink : IDispatch {
    STDMETHODIMP QueryInterface(REFIID, void**) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    STDMETHODIMP GetTypeInfoCount(UINT*) override;
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override;
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override;
};
"""


def split(snippet):
    """The file-scope part (declarations of entry points, definitions of a
    sink's methods) and the statements."""
    outside, inside, lines = [], [], snippet.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith('extern "C"'):
            outside.append(line)
        elif re.match(r"^STDMETHODIMP\S* \w+::", line):
            while True:
                outside.append(lines[i])
                if lines[i] == "}":
                    break
                i += 1
        else:
            inside.append(line)
        i += 1
    return "\n".join(outside), "\n".join(inside)


def main():
    guide, compiler, include, example, work = sys.argv[1:6]
    snippets = re.findall(r"^```cpp\n(.*?)^```", pathlib.Path(guide).read_text(), re.M | re.S)
    work = pathlib.Path(work)
    work.mkdir(parents=True, exist_ok=True)
    failed = 0
    for number, snippet in enumerate(snippets, 1):
        if snippet.lstrip().startswith("#include"):
            source = snippet + "int main() { return 0; }\n"
        else:
            outside, inside = split(snippet)
            source = PRELUDE + outside + "\nvoid Snippet() {\n" + inside + "\n}\n"
        path = work / f"snippet{number}.cpp"
        path.write_text(source)
        run = subprocess.run([compiler, "-std=c++20", "-fsyntax-only", "-I", include, "-I", example, str(path)],
                             capture_output=True, text=True)
        if run.returncode != 0:
            failed += 1
            print(f"snippet {number} does not compile:\n{snippet}\n{run.stderr}")
    print(f"{len(snippets) - failed} of {len(snippets)} snippets compile")
    return 1 if failed or not snippets else 0


sys.exit(main())
