// libavcodec's decoders called in-process on packets in memory, so that benchmarks
// time the decoding itself, next to ours, on the same bytes.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

class LibavDecoder {
public:
    // Sound: channels, rate and block alignment; pictures: width and height.
    LibavDecoder(AVCodecID id, int channels, int sampleRate, int blockAlign, int width = 0, int height = 0)
    {
        const AVCodec* codec = avcodec_find_decoder(id);
        if (!codec)
            throw std::runtime_error("libavcodec has no such decoder");
        context_ = avcodec_alloc_context3(codec);
        if (channels > 0) {
            av_channel_layout_default(&context_->ch_layout, channels);
            context_->sample_rate = sampleRate;
            context_->block_align = blockAlign;
        }
        context_->width = width;
        context_->height = height;
        context_->thread_count = 1;
        if (avcodec_open2(context_, codec, nullptr) < 0)
            throw std::runtime_error("cannot open the libavcodec decoder");
        packet_ = av_packet_alloc();
        frame_ = av_frame_alloc();
    }

    ~LibavDecoder()
    {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&context_);
    }

    LibavDecoder(const LibavDecoder&) = delete;
    LibavDecoder& operator=(const LibavDecoder&) = delete;

    // Decodes one packet; returns the sample frames (sound) or pictures it gave.
    int64_t Decode(const uint8_t* data, size_t size)
    {
        // libavcodec reads a little past the end of a packet: the padding is its own.
        padded_.resize(size + AV_INPUT_BUFFER_PADDING_SIZE);
        std::memcpy(padded_.data(), data, size);
        std::memset(padded_.data() + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
        packet_->data = padded_.data();
        packet_->size = int(size);
        if (avcodec_send_packet(context_, packet_) < 0)
            throw std::runtime_error("libavcodec refused a packet");
        int64_t out = 0;
        while (avcodec_receive_frame(context_, frame_) == 0) {
            out += context_->codec_type == AVMEDIA_TYPE_AUDIO ? frame_->nb_samples : 1;
            av_frame_unref(frame_);
        }
        return out;
    }

    // Back to the state before the first packet (a new pass over the same stream).
    void Flush() { avcodec_flush_buffers(context_); }

private:
    AVCodecContext* context_ = nullptr;
    AVPacket* packet_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::vector<uint8_t> padded_;
};
