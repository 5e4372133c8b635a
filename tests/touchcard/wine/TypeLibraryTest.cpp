// The type library as a client's compiler reads it from the built DLL.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "com/Description.h"
#include "com/Guard.h"
#include "com/Owners.h"
#include "platform/win32/Wide.h"

namespace vorn::com {
namespace {

Ptr<ITypeLib> Library() {
  Ptr<ITypeLib> library;
  Check(LoadTypeLibEx(L"Tessmeter.dll", REGKIND_NONE, library.Receive()));
  return library;
}

Ptr<ITypeInfo> TypeOf(REFGUID guid) {
  Ptr<ITypeInfo> type;
  Check(Library()->GetTypeInfoOfGuid(guid, type.Receive()));
  return type;
}

TYPEATTR AttributesOf(ITypeInfo* type) {
  TYPEATTR* attributes = nullptr;
  Check(type->GetTypeAttr(&attributes));
  const TYPEATTR copy = *attributes;
  type->ReleaseTypeAttr(attributes);
  return copy;
}

Ptr<ITypeInfo> Implemented(ITypeInfo* type, UINT index) {
  HREFTYPE reference = 0;
  Ptr<ITypeInfo> found;
  Check(type->GetRefTypeOfImplType(index, &reference));
  Check(type->GetRefTypeInfo(reference, found.Receive()));
  return found;
}

std::string NameOf(ITypeInfo* type, MEMBERID id) {
  Bstr name;
  Check(type->GetDocumentation(id, name.Receive(), nullptr, nullptr, nullptr));
  return platform::FromWide(View(name.Get()));
}

// Text, short, long, Boolean, one byte, VARIANT, array, enumeration; & is a pointer.
std::string Letter(const TYPEDESC& type) {
  static const std::map<VARTYPE, std::string> letters{
      {VT_BSTR, "t"}, {VT_I2, "s"},      {VT_I4, "l"},        {VT_BOOL, "b"},
      {VT_UI1, "y"},  {VT_VARIANT, "v"}, {VT_SAFEARRAY, "a"}, {VT_USERDEFINED, "e"}};
  return type.vt == VT_PTR ? '&' + Letter(*type.lptdesc) : letters.at(type.vt);
}

// The vtable after IDispatch. A slot is "=" for a put or "." for a get, its name, its DISPID, the
// types of its parameters with "?" after an optional one, and ">" with the type of its result.
std::string Slots(ITypeInfo* type) {
  std::string text;
  for (UINT i = 0; i < AttributesOf(type).cFuncs; ++i) {
    FUNCDESC* function = nullptr;
    Check(type->GetFuncDesc(i, &function));
    EXPECT_EQ(function->oVft, static_cast<SHORT>(4 * (7 + i)));
    char id[16];
    std::snprintf(id, sizeof id, ":%08lx:", function->memid);
    if (function->invkind != INVOKE_FUNC)
      text += function->invkind == INVOKE_PROPERTYGET ? '.' : '=';
    text += NameOf(type, function->memid) + id;
    for (const ELEMDESC& parameter : std::span(function->lprgelemdescParam, function->cParams)) {
      const USHORT flags = parameter.paramdesc.wParamFlags;
      text += (flags & PARAMFLAG_FRETVAL) != 0 ? '>' + Letter(*parameter.tdesc.lptdesc)
                                               : Letter(parameter.tdesc);
      if ((flags & PARAMFLAG_FOPT) != 0) text += '?';
    }
    text += ' ';
    type->ReleaseFuncDesc(function);
  }
  return text;
}

// Properties with a put and then a get, whose DISPIDs count down to 0x68030000.
std::string Stored(std::initializer_list<std::pair<const char*, char>> properties) {
  std::string text;
  size_t left = properties.size();
  for (const auto& [name, type] : properties) {
    char slots[128];
    const size_t id = 0x68030000 + --left;
    std::snprintf(slots, sizeof slots, "=%s:%x:%c .%s:%x:>%c ", name, id, type, name, id, type);
    text += slots;
  }
  return text;
}

TEST(TypeLibrary, KeepsWhatClientsWereCompiledAgainst) {
  constexpr WORD kGlobal = TYPEFLAG_FCANCREATE | TYPEFLAG_FAPPOBJECT;
  const struct {
    std::string name;
    GUID clsid, iid;
    WORD flags;
    std::string slots;
  } classes[] = {
      {"Tessmeter", Guid("96575f37-efe3-4690-838b-e8409f40885c"),
       Guid("477f7d46-6a62-4e38-8e5d-4476ef9002d4"), TYPEFLAG_FCANCREATE,
       Stored({{"GateState", 't'},
               {"ReturnMeterCode", 't'},
               {"TotalNum", 's'},
               {"RemainNum", 's'},
               {"ErrorCode", 't'},
               {"AlertWaterNum", 's'},
               {"MeterStat", 't'},
               {"MeterCode", 't'},
               {"MeterType", 't'},
               {"CardWater", 's'},
               {"ErrorInfo", 't'}}) +
           "InitControl:6003000b:>b ReadCard:6003000c:>b DeleteWater:6003000d:&t&t&s&s>b "
           "WriteNewMeter:6003000e:tstsss>b WriteUserCard:6003000f:t>b SaleWater:60030010:&s>b "
           "WriteTM_CancelAccountCard:60030011:>b WriteTM_TestCard:60030012:&s>b "
           "WriteTM_AuditCard:60030013:>b WriteTM_BatteryCard:60030014:>b "},
      {"TMCard", Guid("82675412-7989-443c-b7e3-5a1252088668"),
       Guid("ece7dd41-3cfb-41ea-a1ac-4067c0aeb59c"), kGlobal,
       ".MyAuthCode:40030025:>t =MyAuthCode:40030025:t .卡型号:68030024:>e "
       ".系统授权代码:68030023:>t =系统授权代码:68030023:t .卡内管理系统版本号:68030021:>t "
       ".发卡日期:68030020:>t .表具功能版本号:6803001f:>t .可透支水量:6803001e:>t "
       ".更换卡指令:6803001d:>b .控制关阀指令:6803001c:>b .过零响应命令:6803001b:>b "
       ".强制关阀限量:6803001a:>t .磁干扰次数:68030019:>t .用户卡号:68030013:>v "
       ".水表帐号:68030012:>t .卡内水量:68030010:>t .报警水量:6803000f:>t "
       ".累计用水量:6803000e:>t .累计购水量:6803000d:>t .表内余水量:6803000c:>t "
       ".阀门状态:6803000b:>t .表内帐号:6803000a:>v .电池管理模式:68030009:>b "
       ".电池报警限量:68030008:>t .卡的类型:68030007:>t .表具自检代码:68030006:>t "
       ".测试卡有效次数:68030005:>t .Informatiom:68030004:>v .表具类型:68030003:>t "
       "InitDevice:60030026:tt>b 读卡:60030028:>b InitCard:6003002b:stt>b "
       "写开户卡:60030032:tttttt>b 写水量卡:60030033:lb>b 写验表卡:60030034:>b "
       "写校表卡:60030035:>b 写稽核卡:60030036:>b 写销户卡:60030037:>b 写报警水量卡:60030038:s>b "
       "写测试卡:60030039:s>b 写能量管理卡:6003003a:tsb>b 写关电卡:6003003b:>b "
       "写排障卡:6003003c:>b 补办用户卡:6003003e:t>b 生成银行数据串:60030045:lb>t "
       "生成银行数据管理数据串:60030046:ltsbb>t Search:60030048:>s 写参数卡:60030049:t>b "
       "写参数稽核卡:6003004a:>b 银行数据串分析:6003004b:t 写修改密钥卡:6003004d:ts>b "},
      {"TM1961", Guid("700e42a4-3aa0-47d5-a566-746f8206e1c6"),
       Guid("b1faaa62-d6b6-4a63-a785-9cfd9eab81cf"), TYPEFLAG_FCANCREATE,
       "ReadData:60030000:&l>t WriteTMData:60030001:&l&t&t&t&t&t?>b FindFirstFamily:60030008:&ls? "
       "ReadMemory:6003000c:&l&ay?>b ConverStringToByte:6003000f:t&a ByteToHexString:60030011:&a>t "
       "GetKValue:60030013:&at>y EncryptData:60030014:&at Decryption:60030015:&at "
       "ShowHexValue:60030017:t&a "},
      {"CryptString", Guid("f60126b2-1e44-4f5f-8c81-2537931292c6"),
       Guid("6833d7fe-d06e-470a-b438-c3eebee531e1"), kGlobal,
       "Encrypt:60030003:tb>t Decrypt:60030004:tb>t AboutInf:60030006: 生成随机密码:60030007:>t "
       "生成约定密码:60030008:>t 生成随机数:60030009:>t "},
      {"MeterCardInfo", Guid("91bf3e6b-eb73-4b40-bff1-99ee09a99b02"),
       Guid("d1e66d2f-be6d-402b-940f-16298d1ec4e5"), 0,
       Stored({{"AccountDate", 't'},
               {"AccumulatedWater", 's'},
               {"SurplusWater", 's'},
               {"MeterCode", 't'},
               {"FunctionStat", 't'},
               {"SelfCheckCode", 't'},
               {"AlertWaterNum", 's'},
               {"OverdraftWaterNum", 's'}})},
  };
  for (const auto& expected : classes) {
    SCOPED_TRACE(expected.name);
    const Ptr coclass = TypeOf(expected.clsid);
    EXPECT_EQ(NameOf(coclass.Get(), MEMBERID_NIL), expected.name);
    EXPECT_EQ(AttributesOf(coclass.Get()).wTypeFlags & kGlobal, expected.flags);

    const Ptr dual = Implemented(Implemented(coclass.Get(), 0).Get(), -1);
    constexpr WORD kFlags =
        TYPEFLAG_FDUAL | TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION;
    EXPECT_EQ(NameOf(dual.Get(), MEMBERID_NIL), "_" + expected.name);
    EXPECT_TRUE(AttributesOf(dual.Get()).guid == expected.iid);
    EXPECT_EQ(AttributesOf(dual.Get()).wTypeFlags & kFlags, kFlags);
    EXPECT_EQ(Slots(dual.Get()), expected.slots);
  }

  const Ptr library = Library();
  TLIBATTR* attributes = nullptr;
  Check(library->GetLibAttr(&attributes));
  EXPECT_TRUE(attributes->guid == Guid("56301337-b54b-46ec-9a68-5257baa2506d"));
  EXPECT_EQ(
      std::to_string(attributes->wMajorVerNum) + "." + std::to_string(attributes->wMinorVerNum),
      "39.0");
  library->ReleaseTLibAttr(attributes);

  const Ptr enumeration = TypeOf(Guid("70ec5bc2-d1b5-498c-a389-bb13b96e2127"));
  std::string values;
  for (UINT i = 0; i < AttributesOf(enumeration.Get()).cVars; ++i) {
    VARDESC* value = nullptr;
    Check(enumeration->GetVarDesc(i, &value));
    values += NameOf(enumeration.Get(), value->memid) + "=" +
              std::to_string(value->lpvarValue->lVal) + " ";
    enumeration->ReleaseVarDesc(value);
  }
  EXPECT_EQ(values, "Unknown=-1 DS1991=0 DS1961=1 ");
}

}  // namespace
}  // namespace vorn::com
