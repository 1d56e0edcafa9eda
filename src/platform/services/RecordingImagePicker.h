#pragma once

#include "platform/services/FakeService.h"
#include "platform/services/ImagePicker.h"

#include <memory>

namespace platform {

// An image picker for tests. It records "browseLibrary" (anchor and popover as [x, y, width, height], the limit) and
// "browseFile" (the filters as [description, extensions] pairs, the limit), and answers each from the script of its
// operation: a success chooses the file named by `data.file` (read like a real one, up to the limit), or the bytes
// of `data.bytes` (an array of numbers) under `data.name`; a cancellation or a failure chooses nothing.
class RecordingImagePicker final : public ImagePicker,
                                   public FakeService,
                                   public std::enable_shared_from_this<RecordingImagePicker> {
public:
    bool photoLibrary = false;

    bool supportsPhotoLibrary() const override { return photoLibrary; }
    void browseLibrary(const Rectangle& anchor, const Rectangle& popover, std::size_t maxBytes, Callback done) override;
    void browseFile(const std::vector<Filter>& filters, std::size_t maxBytes, Callback done) override;

private:
    void answer(const ServiceOutcome& outcome, std::size_t maxBytes, Callback done);
};

} // namespace platform
