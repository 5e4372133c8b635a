// All that hosts see of the control. Compiled hosts rely on the identifiers, the DISPIDs and the
// order of the members.
#pragma once

#include "com/Declaration.h"
#include "control/win32/VornMeterImpl.h"

namespace vorn::control {
namespace declared {

using com::Event;
using com::Get;
using com::Method;
using com::Put;
using Properties = FormProperties;

// A property that is only kept.
template <auto kField>
using Kept = com::GetPut<&Form::properties, kField>;

// The accessors of one that shows.
template <auto kField>
using GetShown = Get<&Form::properties, kField>;

template <auto kField>
using PutShown = Put<&Form::Set<std::remove_cvref_t<decltype(Properties().*kField)>, kField>>;

inline constexpr com::ClassInfo kControlInfo{
    .name = L"VornMeterX",
    .clsid = com::Guid("23f00cbb-5841-4203-ac52-82e7c7819d3d"),
    .help = L"VornMeterX Control",
    .flags = TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL,
    .dual = {L"IVornMeterX", com::Guid("c2c3b47d-8abe-4e1d-acf3-e6306f19295e"),
             L"Dispatch interface for VornMeterX Control"},
    .events = {L"IVornMeterXEvents", com::Guid("18e17683-64da-4c0f-99e1-178d2793ee55"),
               L"Events interface for VornMeterX Control"},
    .misc_status = OLEMISC_SIMPLEFRAME | OLEMISC_ACTSLIKELABEL,
    .toolbox_bitmap = 1,
};

// clang-format off
inline constexpr auto kControl = com::Class<TVornMeterX>(kControlInfo,
    GetShown<&Properties::Visible>(L"Visible", 0xC9),
    PutShown<&Properties::Visible>(L"Visible", 0xC9),
    Kept<&Properties::AutoScroll>(L"AutoScroll", 0xCA),
    Kept<&Properties::AutoSize>(L"AutoSize", 0xCB),
    GetShown<&Properties::AxBorderStyle>(L"AxBorderStyle", 0xCC),
    PutShown<&Properties::AxBorderStyle>(L"AxBorderStyle", 0xCC),
    GetShown<&Properties::Caption>(L"Caption", DISPID_CAPTION),
    PutShown<&Properties::Caption>(L"Caption", DISPID_CAPTION),
    GetShown<&Properties::Color>(L"Color", DISPID_BACKCOLOR),
    PutShown<&Properties::Color>(L"Color", DISPID_BACKCOLOR),
    Get<&Form::properties, &Properties::Font>(L"Font", DISPID_FONT),
    Put<&Form::SetFont>(L"Font", DISPID_FONT),
    com::PutReference<&Form::ShareFont>(L"Font", DISPID_FONT),
    Kept<&Properties::KeyPreview>(L"KeyPreview", 0xCD),
    Kept<&Properties::PixelsPerInch>(L"PixelsPerInch", 0xCE),
    Kept<&Properties::PrintScale>(L"PrintScale", 0xCF),
    Kept<&Properties::Scaled>(L"Scaled", 0xD0),
    Get<&Form::Active>(L"Active", 0xD1),
    Kept<&Properties::DropTarget>(L"DropTarget", 0xD2),
    Kept<&Properties::HelpFile>(L"HelpFile", 0xD3),
    Kept<&Properties::ScreenSnap>(L"ScreenSnap", 0xD4),
    Kept<&Properties::SnapBuffer>(L"SnapBuffer", 0xD5),
    Kept<&Properties::DoubleBuffered>(L"DoubleBuffered", 0xD6),
    Get<&Form::AlignDisabled>(L"AlignDisabled", 0xD7),
    Get<&Form::VisibleDockClientCount>(L"VisibleDockClientCount", 0xD8),
    GetShown<&Properties::Enabled>(L"Enabled", DISPID_ENABLED),
    PutShown<&Properties::Enabled>(L"Enabled", DISPID_ENABLED),

    Method<&TVornMeterX::ReadCard>(L"ReadCard", 0xD9, {L"XMLVariant"}),
    Method<&TVornMeterX::WriteCard>(L"WriteCard", 0xDA, {L"XMLVariant"}),
    Method<&TVornMeterX::ReadCard_ID>(L"ReadCard_ID", 0xDC, {L"XMLVariant"}),
    Method<&TVornMeterX::GetMacInfo>(L"GetMacInfo", 0xDD),
    Method<&TVornMeterX::CheckReader>(L"CheckReader", 0xDE),
    Method<&TVornMeterX::TestInOut>(L"TestInOut", 0xDB, {L"XMLVariant"}),
    Method<&TVornMeterX::WriteFunctionCard>(L"WriteFunctionCard", 0xDF, {L"XMLVariant"}),
    Method<&TVornMeterX::BindUser>(L"BindUser", 0xE0, {L"USERID"}),
    Method<&TVornMeterX::GetBindUser>(L"GetBindUser", 0xE1),
    Method<&TVornMeterX::WriteCardNewArea>(L"WriteCardNewArea", 0xE2, {L"metertype", L"areacode"}),
    Method<&TVornMeterX::Mag_ReadCardID>(L"Mag_ReadCardID", 0xE3),
    Method<&TVornMeterX::Mag_WriteCardID>(L"Mag_WriteCardID", 0xE4, {L"datas"}, L"Values"),

    Event<>(L"OnActivate", kOnActivate),
    Event<>(L"OnClick", kOnClick),
    Event<>(L"OnCreate", kOnCreate),
    Event<>(L"OnDblClick", kOnDblClick),
    Event<>(L"OnDestroy", kOnDestroy),
    Event<>(L"OnDeactivate", kOnDeactivate),
    Event<int16_t&>(L"OnKeyPress", kOnKeyPress, {L"Key"}),
    Event<>(L"OnPaint", kOnPaint));
// clang-format on

}  // namespace declared

inline constexpr auto kTypeLibrary = com::Library(
    {.name = L"VornMeter",
     .libid = com::Guid("1435f03c-3a21-420d-9802-3af25abdaf6d"),
     .major_version = 1,
     .locale = 1033,
     .help = L"VornMeter Library"},
    com::Enumeration<TxActiveFormBorderStyle>(
        L"TxActiveFormBorderStyle", GUID{},
        {{L"afbNone", 0}, {L"afbSingle", 1}, {L"afbSunken", 2}, {L"afbRaised", 3}}),
    com::Enumeration<TxPrintScale>(L"TxPrintScale", GUID{},
                                   {{L"poNone", 0}, {L"poProportional", 1}, {L"poPrintToFit", 2}}),
    com::Enumeration<TxMouseButton>(L"TxMouseButton", GUID{},
                                    {{L"mbLeft", 0}, {L"mbRight", 1}, {L"mbMiddle", 2}}),
    declared::kControl);

}  // namespace vorn::control
