#pragma once

#include <cstddef>

#include <epoxy/gl.h>

namespace desktop {

// Writes `bytes` of per-frame data to the array buffer bound now. The buffer grows to twice
// what is asked when it is too small, so that a slowly rising load reallocates it rarely;
// otherwise the data goes into the storage it has.
inline void UploadStreamData(size_t& capacity, const void* data, size_t bytes) {
    if (bytes > capacity) {
        capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace desktop
