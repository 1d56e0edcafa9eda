/*
 * Packs bytes in memory as gzip data or Base64 text, through zlib and OpenSSL. The two calls share
 * no state, and each throws on input too long for its library's integer lengths.
 */
#include "realtime/Deflate.h"

#include "platform/core/Error.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <climits>

namespace realtime {

std::string Deflate::gzip(std::string_view bytes) {
    // Half the range leaves room for the output bound, which must fit a uInt as well.
    if (bytes.size() > UINT_MAX / 2) {
        throw platform::Error("gzip: input too large");
    }
    z_stream stream{};
    // 15 + 16: a gzip wrapper around the deflate data.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw platform::Error("gzip: deflateInit2 failed");
    }
    // Sized for the worst case, so a single deflate call with Z_FINISH can complete.
    std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = ::deflate(&stream, Z_FINISH);
    const auto written = stream.total_out;
    // Frees zlib's state before the check below can throw.
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw platform::Error("gzip: deflate did not finish");
    }
    out.resize(written);
    return out;
}

std::string Deflate::base64(std::string_view bytes) {
    if (bytes.size() > INT_MAX / 2) {
        throw platform::Error("base64: input too large");
    }
    // Each started group of 3 bytes takes 4 characters, and EVP_EncodeBlock adds a NUL: 5 bytes
    // need 8 + 1. The returned count leaves the NUL out, so the resize drops it.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

} // namespace realtime
