// Opens an account on a water card, sells, and reads the balance back, through Cardix.
//
//   regsvr32 Cardix.ocx
//   cscript SellWater.js
//
// The host has to be a 32-bit one: on 64-bit Windows both programs are in SysWOW64. Cardix reads
// XSystem.ini, VornSystem.ini and CardKeys.ini from the host's folder, so run a copy of cscript.exe
// beside them.
// The simulated reader is a contact reader behind MWIC_32.dll: for it, VornSystem.ini has to give
// reader type 4 (docs/Settings.md names the key), where the sample settings give 0.

// ---- Simulated hardware --------------------------------------------------------------------------
// Only this block knows the simulator. With a real reader, leave it out, and do by hand what the
// calls of `hardware` below do.

var hardware = {
  insertBlankCard: function () {
    say("The reader, the card and the meter are simulated. Everything else is the real thing.");
    this.simulator = new ActiveXObject("VornSimulator.Hardware");
    this.simulator.InsertBlankCard();
    say("\n(simulated) A blank card goes into the reader.");
  },
  useWater: function (cubicMetres) {
    this.simulator.UseWater(cubicMetres);
    say("\n(simulated) The meter takes the card, and the customer uses " + cubicMetres + " m3.");
  }
};

// ---- Requests and answers ------------------------------------------------------------------------

var OPEN_ACCOUNT = 1;
var SELL = 2;

// The billing system keeps the account. The card carries the total that was ever bought.
function request(account, operation, quantity) {
  var meter = {
    iOpert: operation, HeadID: account.meterType, TradeTimes: account.purchases,
    LastBuyQty: quantity, TotalDosage: account.totalBought, AlertLevel1: 5, AlertLevel2: 2,
    // Every request needs these too, though this meter has no use for them.
    Met_Const: 0, CurrentLoad: 0, Multiply: 1, isInsert: 0, Surplus: 0, HoardQty: 0, Overdraft: 0,
    LastBuyTime: "", Runstats: 0
  };
  var values = "";
  for (var name in meter) values += "<" + name + ">" + meter[name] + "</" + name + ">";
  return '<CardInfo VendorID="1" SysCode="' + account.areaCode + '" CardID="' + account.cardId +
      '" MeterCount="1" ThisCount="1"><ICMeter MetOrder="1" MeterCode="' + account.meterCode +
      '">' + values + "</ICMeter></CardInfo>";
}

// The CardInfo element of an answer. Any ID but 1 is a failure.
function cardInfoOf(answer) {
  var xml = new ActiveXObject("Msxml2.DOMDocument.6.0");
  if (!xml.loadXML(answer)) throw new Error("The answer is not XML: " + answer);
  var result = xml.documentElement;
  say("   answer: " + result.getAttribute("ID") + " " + result.getAttribute("Message"));
  if (result.getAttribute("ID") != "1") throw new Error("The request was refused");
  return result.selectSingleNode("CardInfo");
}

function buy(control, account, operation, quantity) {
  account.purchases += 1;
  account.totalBought += quantity;
  cardInfoOf(control.WriteCard(request(account, operation, quantity)));
}

function expect(label, found, wanted) {
  say("   " + label + ": " + found);
  if (found != String(wanted)) throw new Error(label + " should be " + wanted);
}

function say(text) {
  WScript.Echo(text);
}

// ---- A customer's first weeks --------------------------------------------------------------------

function main() {
  var control = new ActiveXObject("VornMeter.VornMeterX");
  var account = {
    areaCode: 27, cardId: "001-0000012345", meterType: 203, meterCode: "20240001",
    purchases: 0, totalBought: 0
  };

  hardware.insertBlankCard();

  say("\n1. WriteCard: open account " + account.cardId + " with 10 m3");
  buy(control, account, OPEN_ACCOUNT, 10);

  say("\n2. ReadCard_ID: whose card is this?");
  var identity = cardInfoOf(control.ReadCard_ID('<CardInfo VendorID="1"/>'));
  expect("area code", identity.getAttribute("SysCode"), account.areaCode);
  expect("card", identity.getAttribute("CardID"), account.cardId);

  // The meter has not taken the opening yet (Runstats 1), and this sale takes its place on the card.
  // A card of type 203 carries the total ever bought, so the meter gets both. On types 101 and 102
  // the card carries the purchase alone, and the first would be lost: see docs/Selling.md.
  say("\n3. WriteCard: sell 50 m3");
  buy(control, account, SELL, 50);

  hardware.useWater(18);

  say("\n4. ReadCard: what does the meter report?");
  var meter = cardInfoOf(control.ReadCard(request(account, SELL, 0))).selectSingleNode("ICMeter");
  // The call succeeds even when a meter could not be read. Only Runstats tells.
  expect("run state (0 = in order)", meter.selectSingleNode("Runstats").text, 0);
  expect("m3 bought", meter.selectSingleNode("TotalDosage").text, 60);
  expect("m3 left", meter.selectSingleNode("Surplus").text, 42);
  say("   status: " + meter.selectSingleNode("MetStatus").text);

  say("\nAll answers were right.");
}

try {
  main();
} catch (error) {
  say("\nFailed: " + error.message);
  WScript.Quit(1);
}
