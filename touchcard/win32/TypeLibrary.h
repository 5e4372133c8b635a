// All that Tessmeter.dll offers to COM clients. Identifiers, DISPIDs and the order of the members
// are compiled into those clients, and must never change.
#pragma once

#include "com/Declaration.h"

// Windows has a colour macro with the name of one of our members.
#undef GetKValue

#include "touchcard/CryptString.h"
#include "touchcard/MeterCardInfo.h"
#include "touchcard/TM1961Members.h"
#include "touchcard/TMCard.h"
#include "touchcard/Tessmeter.h"
#include "touchcard/win32/TessmeterInterface.h"

namespace vorn::touchcard {

using com::AsVariant;
using com::Get;
using com::Guid;
using com::Method;
using com::MethodByReference;
using com::Optional;
using com::Put;
using com::PutGet;

constexpr UINT kHidden = TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE;
constexpr UINT kGlobal = TYPEFLAG_FCANCREATE | TYPEFLAG_FAPPOBJECT;

template <auto... kPath>
using GetField = Get<&TMCard::fields, kPath...>;

inline void Put系统授权代码(TMCard& /*engine*/, std::string_view code) {
  TMCard::Set系统授权代码(code);
}

inline constexpr auto kTessmeterClass = com::Class<Tessmeter>(
    {.name = L"Tessmeter",
     .clsid = kTessmeterClsid,
     .dual = {.name = L"_Tessmeter", .iid = kTessmeterIid, .flags = kHidden}},
    PutGet<&Tessmeter::GateState>(L"GateState", 0x6803000a),
    PutGet<&Tessmeter::ReturnMeterCode>(L"ReturnMeterCode", 0x68030009),
    PutGet<&Tessmeter::TotalNum>(L"TotalNum", 0x68030008),
    PutGet<&Tessmeter::RemainNum>(L"RemainNum", 0x68030007),
    PutGet<&Tessmeter::ErrorCode>(L"ErrorCode", 0x68030006),
    PutGet<&Tessmeter::AlertWaterNum>(L"AlertWaterNum", 0x68030005),
    PutGet<&Tessmeter::MeterStat>(L"MeterStat", 0x68030004),
    PutGet<&Tessmeter::MeterCode>(L"MeterCode", 0x68030003),
    PutGet<&Tessmeter::MeterType>(L"MeterType", 0x68030002),
    PutGet<&Tessmeter::CardWater>(L"CardWater", 0x68030001),
    PutGet<&Tessmeter::ErrorInfo>(L"ErrorInfo", 0x68030000),
    Method<&Tessmeter::InitControl>(L"InitControl", 0x6003000b),
    Method<&Tessmeter::ReadCard>(L"ReadCard", 0x6003000c),
    MethodByReference<&Tessmeter::DeleteWater>(
        L"DeleteWater", 0x6003000d, {L"MeterCode", L"MeterType", L"MeterSize", L"Amount"}),
    Method<&Tessmeter::WriteNewMeter>(L"WriteNewMeter", 0x6003000e,
                                      {L"MeterType", L"MeterSize", L"MeterCode", L"AlarmWater",
                                       L"PreOrderWater", L"OverdraftWater"}),
    Method<&Tessmeter::WriteUserCard>(L"WriteUserCard", 0x6003000f, {L"MeterCode"}),
    Method<&Tessmeter::SaleWater>(L"SaleWater", 0x60030010, {L"WaterAmount"}),
    Method<&Tessmeter::WriteTM_CancelAccountCard>(L"WriteTM_CancelAccountCard", 0x60030011),
    MethodByReference<&Tessmeter::WriteTM_TestCard>(L"WriteTM_TestCard", 0x60030012,
                                                    {L"TestCount"}),
    Method<&Tessmeter::WriteTM_AuditCard>(L"WriteTM_AuditCard", 0x60030013),
    Method<&Tessmeter::WriteTM_BatteryCard>(L"WriteTM_BatteryCard", 0x60030014));

inline constexpr auto kTMCardClass = com::Class<TMCard>(
    {.name = L"TMCard",
     .clsid = Guid("82675412-7989-443c-b7e3-5a1252088668"),
     .flags = kGlobal,
     .dual = {.name = L"_TMCard",
              .iid = Guid("ece7dd41-3cfb-41ea-a1ac-4067c0aeb59c"),
              .flags = kHidden}},
    GetField<&CardFields::MyAuthCode>(L"MyAuthCode", 0x40030025),
    Put<&TMCard::SetMyAuthCode>(L"MyAuthCode", 0x40030025),
    Get<&TMCard::卡型号>(L"卡型号", 0x68030024),
    GetField<&CardFields::stamp, &CardStamp::code>(L"系统授权代码", 0x68030023),
    Put<&Put系统授权代码>(L"系统授权代码", 0x68030023),
    GetField<&CardFields::stamp, &CardStamp::卡内管理系统版本号>(L"卡内管理系统版本号", 0x68030021),
    GetField<&CardFields::stamp, &CardStamp::发卡日期>(L"发卡日期", 0x68030020),
    GetField<&CardFields::stamp, &CardStamp::表具功能版本号>(L"表具功能版本号", 0x6803001f),
    GetField<&CardFields::可透支水量>(L"可透支水量", 0x6803001e),
    GetField<&CardFields::更换卡指令>(L"更换卡指令", 0x6803001d),
    GetField<&CardFields::控制关阀指令>(L"控制关阀指令", 0x6803001c),
    GetField<&CardFields::过零响应命令>(L"过零响应命令", 0x6803001b),
    GetField<&CardFields::强制关阀限量>(L"强制关阀限量", 0x6803001a),
    GetField<&CardFields::磁干扰次数>(L"磁干扰次数", 0x68030019),
    GetField<&CardFields::用户卡号, &AsVariant>(L"用户卡号", 0x68030013),
    GetField<&CardFields::水表帐号>(L"水表帐号", 0x68030012),
    GetField<&CardFields::卡内水量>(L"卡内水量", 0x68030010),
    GetField<&CardFields::报警水量>(L"报警水量", 0x6803000f),
    GetField<&CardFields::累计用水量>(L"累计用水量", 0x6803000e),
    GetField<&CardFields::累计购水量>(L"累计购水量", 0x6803000d),
    GetField<&CardFields::表内余水量>(L"表内余水量", 0x6803000c),
    GetField<&CardFields::阀门状态>(L"阀门状态", 0x6803000b),
    GetField<&CardFields::表内帐号, &AsVariant>(L"表内帐号", 0x6803000a),
    GetField<&CardFields::电池管理模式>(L"电池管理模式", 0x68030009),
    GetField<&CardFields::电池报警限量>(L"电池报警限量", 0x68030008),
    GetField<&CardFields::卡的类型>(L"卡的类型", 0x68030007),
    GetField<&CardFields::表具自检代码>(L"表具自检代码", 0x68030006),
    GetField<&CardFields::测试卡有效次数>(L"测试卡有效次数", 0x68030005),
    Get<&TMCard::Informatiom, &AsVariant>(L"Informatiom", 0x68030004),
    GetField<&CardFields::表具类型>(L"表具类型", 0x68030003),
    Method<&TMCard::InitDevice>(L"InitDevice", 0x60030026, {L"管理系统代码", L"管理系统版本号"}),
    Method<&TMCard::读卡>(L"读卡", 0x60030028),
    Method<&TMCard::InitCard>(L"InitCard", 0x6003002b,
                              {L"SubKeyNum", L"SubKeyID", L"SubKeyPassWord"}),
    Method<&TMCard::写开户卡>(
        L"写开户卡", 0x60030032,
        {L"水表类型", L"水表口径", L"水表帐号", L"报警水量", L"预购水量", L"透支用水量"}),
    Method<&TMCard::写水量卡>(L"写水量卡", 0x60030033, {L"预购水量", L"表具过零响应"}),
    Method<&TMCard::写验表卡>(L"写验表卡", 0x60030034),
    Method<&TMCard::写校表卡>(L"写校表卡", 0x60030035),
    Method<&TMCard::写稽核卡>(L"写稽核卡", 0x60030036),
    Method<&TMCard::写销户卡>(L"写销户卡", 0x60030037),
    Method<&TMCard::写报警水量卡>(L"写报警水量卡", 0x60030038, {L"报警水量"}),
    Method<&TMCard::写测试卡>(L"写测试卡", 0x60030039, {L"使用次数"}),
    Method<&TMCard::写能量管理卡>(L"写能量管理卡", 0x6003003a,
                                  {L"水表类型", L"允许电池报警次数", L"低电压关阀否"}),
    Method<&TMCard::写关电卡>(L"写关电卡", 0x6003003b),
    Method<&TMCard::写排障卡>(L"写排障卡", 0x6003003c),
    Method<&TMCard::补办用户卡>(L"补办用户卡", 0x6003003e, {L"水表帐号"}),
    Method<&TMCard::生成银行数据串>(L"生成银行数据串", 0x60030045, {L"预购水量", L"表具过零响应"}),
    Method<&TMCard::生成银行数据管理数据串>(
        L"生成银行数据管理数据串", 0x60030046,
        {L"预购水量", L"水表类型", L"允许电池报警次数", L"低电压关阀否", L"表具过零响应"}),
    Method<&TMCard::Search>(L"Search", 0x60030048),
    Method<&TMCard::写参数卡>(L"写参数卡", 0x60030049, {L"参数"}),
    Method<&TMCard::写参数稽核卡>(L"写参数稽核卡", 0x6003004a),
    Method<&TMCard::银行数据串分析>(L"银行数据串分析", 0x6003004b, {L"POS数据串"}),
    Method<&TMCard::写修改密钥卡>(L"写修改密钥卡", 0x6003004d, {L"新密钥", L"版本号"}));

inline constexpr auto kTM1961Class = com::Class<TM1961Members>(
    {.name = L"TM1961",
     .clsid = Guid("700e42a4-3aa0-47d5-a566-746f8206e1c6"),
     .dual = {.name = L"_TM1961",
              .iid = Guid("b1faaa62-d6b6-4a63-a785-9cfd9eab81cf"),
              .flags = kHidden}},
    Method<&TM1961Members::ReadData>(L"ReadData", 0x60030000, {L"TMHandle"}),
    Method<&TM1961Members::WriteTMData>(
        L"WriteTMData", 0x60030001,
        {L"TMHandle", L"CardCode", L"OtherInfo", L"ComInfo", L"pass", Optional(L"CardDate")}),
    Method<&TM1961Members::FindFirstFamily>(L"FindFirstFamily", 0x60030008,
                                            {L"TMHandle", Optional(L"fam")}),
    Method<&TM1961Members::ReadMemory>(L"ReadMemory", 0x6003000c,
                                       {L"TMHandle", L"buffer", Optional(L"BeginAddr")}),
    Method<&TM1961Members::ConverStringToByte>(L"ConverStringToByte", 0x6003000f,
                                               {L"Value", L"data"}),
    Method<&TM1961Members::ByteToHexString>(L"ByteToHexString", 0x60030011, {L"data"}),
    Method<&TM1961Members::GetKValue>(L"GetKValue", 0x60030013, {L"SVValue", L"PassWord"}),
    Method<&TM1961Members::EncryptData>(L"EncryptData", 0x60030014, {L"SourceData", L"PassWord"}),
    Method<&TM1961Members::Decryption>(L"Decryption", 0x60030015, {L"SourceData", L"PassWord"}),
    Method<&TM1961Members::ShowHexValue>(L"ShowHexValue", 0x60030017, {L"name", L"buffer"}));

inline constexpr auto kCryptStringClass = com::Class<CryptString>(
    {.name = L"CryptString",
     .clsid = Guid("f60126b2-1e44-4f5f-8c81-2537931292c6"),
     .flags = kGlobal,
     .dual = {.name = L"_CryptString",
              .iid = Guid("6833d7fe-d06e-470a-b438-c3eebee531e1"),
              .flags = kHidden}},
    Method<&CryptString::Encrypt>(L"Encrypt", 0x60030003, {L"TextString", L"ReHexStr"}),
    Method<&CryptString::Decrypt>(L"Decrypt", 0x60030004, {L"TextString", L"IsHexStr"}),
    Method<&CryptString::AboutInf>(L"AboutInf", 0x60030006),
    Method<&CryptString::生成随机密码>(L"生成随机密码", 0x60030007),
    Method<&CryptString::生成约定密码>(L"生成约定密码", 0x60030008),
    Method<&CryptString::生成随机数>(L"生成随机数", 0x60030009));

inline constexpr auto kMeterCardInfoClass = com::Class<MeterCardInfo>(
    {.name = L"MeterCardInfo",
     .clsid = Guid("91bf3e6b-eb73-4b40-bff1-99ee09a99b02"),
     .flags = 0,
     .dual = {.name = L"_MeterCardInfo",
              .iid = Guid("d1e66d2f-be6d-402b-940f-16298d1ec4e5"),
              .flags = kHidden}},
    PutGet<&MeterCardInfo::AccountDate>(L"AccountDate", 0x68030007),
    PutGet<&MeterCardInfo::AccumulatedWater>(L"AccumulatedWater", 0x68030006),
    PutGet<&MeterCardInfo::SurplusWater>(L"SurplusWater", 0x68030005),
    PutGet<&MeterCardInfo::MeterCode>(L"MeterCode", 0x68030004),
    PutGet<&MeterCardInfo::FunctionStat>(L"FunctionStat", 0x68030003),
    PutGet<&MeterCardInfo::SelfCheckCode>(L"SelfCheckCode", 0x68030002),
    PutGet<&MeterCardInfo::AlertWaterNum>(L"AlertWaterNum", 0x68030001),
    PutGet<&MeterCardInfo::OverdraftWaterNum>(L"OverdraftWaterNum", 0x68030000));

inline constexpr auto kTypeLibrary = com::Library(
    {.name = L"TessmeterProject",
     .libid = Guid("56301337-b54b-46ec-9a68-5257baa2506d"),
     .major_version = 39,
     .locale = 0x804},
    com::Enumeration<TMCardType>(L"TMCardType", Guid("70ec5bc2-d1b5-498c-a389-bb13b96e2127"),
                                 {{L"Unknown", -1}, {L"DS1991", 0}, {L"DS1961", 1}}),
    kTessmeterClass, kTMCardClass, kTM1961Class, kCryptStringClass, kMeterCardInfoClass);

}  // namespace vorn::touchcard
