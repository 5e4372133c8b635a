// The control as a script host sees it: by name, and without a window.
new ActiveXObject("WScript.Shell").Run("regsvr32 /s Cardix.ocx", 0, true);
var control = new ActiveXObject("VornMeter.VornMeterX");
var failures = 0;

function check(found, wanted) {
  if (found === wanted) return;
  WScript.Echo("Found " + found + ", wanted " + wanted);
  ++failures;
}

// Each property starts at its default, and keeps what it is given without touching another.
var properties = {
  Visible: [true, false], AutoScroll: [false, true], AutoSize: [false, true], AxBorderStyle: [1, 3],
  Caption: ["VornMeterX", "\u552e\u6c34"], KeyPreview: [false, true], PixelsPerInch: [96, 120],
  PrintScale: [1, 2], Scaled: [true, false], DropTarget: [false, true], HelpFile: ["", "a.hlp"],
  ScreenSnap: [false, true], SnapBuffer: [10, 70000], DoubleBuffered: [false, true],
  Enabled: [true, false]
};
for (var name in properties) {
  check(control[name], properties[name][0]);
  control[name] = properties[name][1];
  check(control[name], properties[name][1]);
}
control.Font.Italic = true;
check(control.Font.Italic, true);
check(control.Active, false);

check(control.readcard_id('{"VendorID":99}'), '{"Result" : -17,"Message" : "facID Error"}');
check(control.TestInOut(1), undefined);

var failed = false;
try {
  control.BindUser("twelve");
} catch (error) {
  failed = true;
}
check(failed, true);

WScript.Echo("Failures: " + failures);
