// A host we did not write: Windows Script Host creates the registered classes
// by ProgID and calls the control late-bound, by name, through IDispatch.
// An uncaught script error still ends cscript with exit code 0, so every
// check is caught here and the result is the exit code and the last line.
var failures = 0;
function check(ok, what) {
    if (!ok) {
        WScript.Echo("FAIL " + what);
        failures++;
    }
}

var sample = WScript.Arguments(0);
var missing = WScript.Arguments(1);
try {
    var control = new ActiveXObject("Calvara.Tessel.TesselWnd");
    var mergeResult = new ActiveXObject("CATessel.NodeMergeResult");

    check(control.Lock === false, "a new control is not locked");
    control.Lock = true;
    check(control.Lock === true, "Lock reads back what was put");

    var folder = control.GetCommonDocumentFolder();
    check(typeof folder === "string" && folder.length > 3 && folder.charAt(1) === ":", "GetCommonDocumentFolder: " + folder);

    control.DisplayDifferences(sample);
    check(control.HasSelectedItem() === false, "nothing is selected after a load");
    check(control.GetShowEqual() === false && control.GetShowChanges() === true, "the filter flags of a new control");
    check(mergeResult.GetChildCount() === 0, "a merge-result object of its own has no children");

    var message = "";
    try {
        control.DisplayDifferences(missing);
    } catch (error) {
        message = error.message;
        check(error.number < 0, "a load error is a failure code: " + error.number);
    }
    check(message.indexOf("XML-Parser Error code 0x") === 0, "the load error's message: " + message);
    check(message.indexOf(missing) > 0, "the message names the file: " + message);
} catch (error) {
    check(false, "unexpected error " + error.number + ": " + error.message);
}

WScript.Echo(failures === 0 ? "PASS" : failures + " checks failed");
WScript.Quit(failures === 0 ? 0 : 1);
