/*
 * Feeds interleaved samples to libvorbis in chunks and gathers the resulting Ogg pages in one byte
 * vector. The three header packets go out first, then audio moves from analysis buffer to blocks,
 * to packets, to pages. A single ogg_stream_state carries the stream from the first header to the
 * end, and the loop stops once the page marked as last has been appended.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace soundgen {

namespace {

// Copies the bytes at once, because the page points into stream memory that later libogg calls may
// reuse.
void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<std::uint8_t> encodeOgg(const Buffer& buffer, double quality, std::uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, buffer.channels(), kRate, static_cast<float>(quality)) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("the Vorbis encoder refuses these settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "dozuzezo-soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The mask drops the top bit so the value fits a non-negative int: 0x80000001 becomes 1.
    ogg_stream_init(&os, static_cast<int>(serial & 0x7FFFFFFF));

    std::vector<std::uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flush, unlike pageout, also emits a page that isn't full, so the audio starts on a fresh
    // page as Vorbis in Ogg requires.
    while (ogg_stream_flush(&os, &page) != 0) {
        append(out, page);
    }

    const auto& samples = buffer.samples();
    const int channels = buffer.channels();
    constexpr std::int64_t kChunk = 4096;
    bool done = false;
    std::int64_t at = 0;
    while (!done) {
        std::int64_t n = std::min(kChunk, buffer.frames() - at);
        if (n > 0) {
            float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::int64_t f = 0; f < n; ++f) {
                for (int c = 0; c < channels; ++c) {
                    in[c][f] = samples[static_cast<std::size_t>((at + f) * channels + c)];
                }
            }
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            at += n;
        } else {
            // Reached when at equals the frame count, which for an empty buffer is the first pass.
            vorbis_analysis_wrote(&vd, 0); // end of stream
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page) != 0) {
                        done = true;
                    }
                }
            }
        }
    }

    ogg_stream_clear(&os);
    // The block and the analysis state are cleared before the vorbis_info they were set up from.
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

} // namespace soundgen
