// The system's folder picker on Windows: the common item dialog, picking
// folders.
#include "System.h"
#include "Win32Support.h"

#include <shobjidl.h>

namespace {
const LateFunction<decltype(CoInitializeEx)> kCoInitializeEx(L"ole32.dll", "CoInitializeEx");
const LateFunction<decltype(CoUninitialize)> kCoUninitialize(L"ole32.dll", "CoUninitialize");
const LateFunction<decltype(CoCreateInstance)> kCoCreateInstance(L"ole32.dll", "CoCreateInstance");
const LateFunction<decltype(CoTaskMemFree)> kCoTaskMemFree(L"ole32.dll", "CoTaskMemFree");
const LateFunction<decltype(SHCreateItemFromParsingName)>
    kShCreateItemFromParsingName(L"shell32.dll", "SHCreateItemFromParsingName");

// Holds one reference to a COM object, and lets go of it.
template <typename Interface> class Held {
public:
  Held() = default;
  Held(const Held &) = delete;
  Held &operator=(const Held &) = delete;
  ~Held() {
    if (object_ != nullptr)
      object_->Release();
  }
  Interface **Out() { return &object_; }
  void **OutVoid() { return reinterpret_cast<void **>(&object_); }
  Interface *operator->() const { return object_; }
  Interface *get() const { return object_; }

private:
  Interface *object_ = nullptr;
};

// COM for this thread while it lives, where it was not there already.
class ComForThisThread {
public:
  ComForThisThread()
      : result_(kCoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComForThisThread() {
    if (SUCCEEDED(result_))
      kCoUninitialize();
  }
  ComForThisThread(const ComForThisThread &) = delete;
  ComForThisThread &operator=(const ComForThisThread &) = delete;
  // Another apartment's COM on this thread serves as well.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }
  HRESULT result() const { return result_; }

private:
  HRESULT result_;
};

PickedFolder Failed(HRESULT result) {
  PickedFolder picked;
  picked.result = SystemResult{false, SystemReason(static_cast<DWORD>(result))};
  return picked;
}
} // namespace

PickedFolder PickFolder(const std::string &title, const std::string &startIn) {
  const ComForThisThread com;
  if (!com.usable())
    return Failed(com.result());
  Held<IFileOpenDialog> dialog;
  HRESULT result = kCoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                     IID_IFileOpenDialog, dialog.OutVoid());
  if (FAILED(result))
    return Failed(result);
  FILEOPENDIALOGOPTIONS options = 0;
  if (SUCCEEDED(dialog->GetOptions(&options)))
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                       FOS_NOCHANGEDIR);
  dialog->SetTitle(Wide(title).c_str());
  if (!startIn.empty()) {
    // Where it cannot be opened, the dialog opens where it would.
    Held<IShellItem> start;
    if (SUCCEEDED(kShCreateItemFromParsingName(Wide(startIn).c_str(), nullptr, IID_IShellItem,
                                               start.OutVoid())))
      dialog->SetFolder(start.get());
  }
  result = dialog->Show(nullptr);
  if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
    PickedFolder picked;
    picked.cancelled = true;
    return picked;
  }
  if (FAILED(result))
    return Failed(result);
  Held<IShellItem> item;
  result = dialog->GetResult(item.Out());
  if (FAILED(result))
    return Failed(result);
  wchar_t *path = nullptr;
  result = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
  if (FAILED(result))
    return Failed(result);
  PickedFolder picked;
  picked.folder = Utf8(path);
  kCoTaskMemFree(path);
  return picked;
}
