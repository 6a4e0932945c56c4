#include "com/ole/ole_embedding.h"

namespace tessel {
namespace {

// Without OLE there is no container to embed the control in.
class NativeOleEmbedding final : public OleEmbedding {
public:
    void* Find(REFIID) override { return nullptr; }
    void Detach() override {}
};

}  // namespace

std::unique_ptr<OleEmbedding> OleEmbedding::Create(IUnknown&, EmbeddedControl&, const CLSID&, DWORD) {
    return std::make_unique<NativeOleEmbedding>();
}

}  // namespace tessel
