// The class Tessmeter as a client compiled in C++ sees it. touchcard/Tessmeter.h says what the
// members do.
#pragma once

#include <ole2.h>

#include "com/Description.h"

namespace vorn::touchcard {

inline constexpr CLSID kTessmeterClsid = com::Guid("96575f37-efe3-4690-838b-e8409f40885c");
inline constexpr IID kTessmeterIid = com::Guid("477f7d46-6a62-4e38-8e5d-4476ef9002d4");

struct _Tessmeter : IDispatch {  // NOLINT(bugprone-reserved-identifier): the type library's name.
  virtual HRESULT __stdcall put_GateState(BSTR value) = 0;
  virtual HRESULT __stdcall get_GateState(BSTR* value) = 0;
  virtual HRESULT __stdcall put_ReturnMeterCode(BSTR value) = 0;
  virtual HRESULT __stdcall get_ReturnMeterCode(BSTR* value) = 0;
  virtual HRESULT __stdcall put_TotalNum(SHORT value) = 0;
  virtual HRESULT __stdcall get_TotalNum(SHORT* value) = 0;
  virtual HRESULT __stdcall put_RemainNum(SHORT value) = 0;
  virtual HRESULT __stdcall get_RemainNum(SHORT* value) = 0;
  virtual HRESULT __stdcall put_ErrorCode(BSTR value) = 0;
  virtual HRESULT __stdcall get_ErrorCode(BSTR* value) = 0;
  virtual HRESULT __stdcall put_AlertWaterNum(SHORT value) = 0;
  virtual HRESULT __stdcall get_AlertWaterNum(SHORT* value) = 0;
  virtual HRESULT __stdcall put_MeterStat(BSTR value) = 0;
  virtual HRESULT __stdcall get_MeterStat(BSTR* value) = 0;
  virtual HRESULT __stdcall put_MeterCode(BSTR value) = 0;
  virtual HRESULT __stdcall get_MeterCode(BSTR* value) = 0;
  virtual HRESULT __stdcall put_MeterType(BSTR value) = 0;
  virtual HRESULT __stdcall get_MeterType(BSTR* value) = 0;
  virtual HRESULT __stdcall put_CardWater(SHORT value) = 0;
  virtual HRESULT __stdcall get_CardWater(SHORT* value) = 0;
  virtual HRESULT __stdcall put_ErrorInfo(BSTR value) = 0;
  virtual HRESULT __stdcall get_ErrorInfo(BSTR* value) = 0;

  virtual HRESULT __stdcall InitControl(VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall ReadCard(VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall DeleteWater(BSTR* code, BSTR* type, SHORT* size, SHORT* amount,
                                        VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall WriteNewMeter(BSTR type, SHORT size, BSTR code, SHORT alarm,
                                          SHORT prepurchase, SHORT overdraft,
                                          VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall WriteUserCard(BSTR code, VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall SaleWater(SHORT* amount, VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall WriteTM_CancelAccountCard(VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall WriteTM_TestCard(SHORT* count, VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall WriteTM_AuditCard(VARIANT_BOOL* done) = 0;
  virtual HRESULT __stdcall WriteTM_BatteryCard(VARIANT_BOOL* done) = 0;
};

}  // namespace vorn::touchcard
