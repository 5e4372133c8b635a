#include <ole2.h>
#include <shlwapi.h>

#include <string>

#include "com/Guard.h"
#include "com/Server.h"

namespace vorn::com {
namespace {

constexpr wchar_t kControlCategory[] = L"{40FC6ED4-2438-11CF-A3DB-080036F12502}";

std::wstring KeyOf(const ServedClass& served) { return L"CLSID\\" + Braced(served.info.clsid); }

void Set(const std::wstring& key, const std::wstring& text = L"", const wchar_t* name = nullptr) {
  const DWORD size = (text.size() + 1) * sizeof(wchar_t);
  const DWORD status =
      SHSetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, REG_SZ, text.c_str(), size);
  Check(HRESULT_FROM_WIN32(status));
}

void Remove(const std::wstring& key) {
  const DWORD status = SHDeleteKeyW(HKEY_CLASSES_ROOT, key.c_str());
  if (status != ERROR_FILE_NOT_FOUND) Check(HRESULT_FROM_WIN32(status));
}

void RegisterControl(const std::wstring& key, const ClassInfo& info) {
  Set(key + L"\\Control");
  Set(key + L"\\Implemented Categories\\" + kControlCategory);
  Set(key + L"\\MiscStatus", L"0");
  Set(key + L"\\MiscStatus\\1", std::to_wstring(info.misc_status));
  Set(key + L"\\ToolboxBitmap32", ModulePath() + L"," + std::to_wstring(info.toolbox_bitmap));
}

void RegisterServedClass(const LibraryInfo& library, const ServedClass& served) {
  const std::wstring key = KeyOf(served);
  const std::wstring title = served.info.help != nullptr ? served.info.help : served.prog_id;
  Set(key, title);
  Set(key + L"\\InprocServer32", ModulePath());
  Set(key + L"\\InprocServer32", L"Apartment", L"ThreadingModel");
  Set(key + L"\\ProgID", served.prog_id);
  Set(key + L"\\Programmable");
  Set(key + L"\\TypeLib", Braced(library.libid));
  Set(key + L"\\Version",
      std::to_wstring(library.major_version) + L"." + std::to_wstring(library.minor_version));
  if ((served.info.flags & TYPEFLAG_FCONTROL) != 0) RegisterControl(key, served.info);
  Set(served.prog_id, title);
  Set(served.prog_id + L"\\CLSID", Braced(served.info.clsid));
}

}  // namespace

void Register(const Server& server) {
  Check(RegisterTypeLib(LoadOwnTypeLibrary().Get(), ModulePath().data(), nullptr));
  for (const ServedClass& served : server.classes) RegisterServedClass(server.info, served);
}

void Unregister(const Server& server) {
  for (const ServedClass& served : server.classes) {
    Remove(served.prog_id);
    Remove(KeyOf(served));
  }
  const LibraryInfo& info = server.info;
  Bstr path;
  if (SUCCEEDED(QueryPathOfRegTypeLib(info.libid, info.major_version, info.minor_version,
                                      info.locale, path.Receive()))) {
    Check(UnRegisterTypeLib(info.libid, info.major_version, info.minor_version, info.locale,
                            SYS_WIN32));
  }
}

}  // namespace vorn::com
