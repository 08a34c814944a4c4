#include "writers/CinepakEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace CinepakEncoder {

namespace {

constexpr int kEntries = 256;

struct Vec6 {
    float c[6];
};

float Distance(const Vec6& a, const Vec6& b)
{
    float d = 0;
    for (int i = 0; i < 6; i++) {
        float t = a.c[i] - b.c[i];
        d += t * t;
    }
    return d;
}

// The decoder's colour rule is linear in (Y0..Y3, U, V) but for clamping and the
// halving: rgb = A x. Codebooks are trained on z = L^T x, where L L^T = A^T A, so that
// plain squared distance between vectors is the RGB squared error of the patches.
class ColourModel {
public:
    ColourModel()
    {
        double m[6][6] = {};
        for (int k = 0; k < 4; k++) {
            m[k][k] = 3;
            m[k][4] = m[4][k] = 1.5;  // G: -1/2, B: 2
            m[k][5] = m[5][k] = 1;    // R: 2, G: -1
        }
        m[4][4] = 4 * (0.25 + 4);
        m[5][5] = 4 * (4 + 1);
        m[4][5] = m[5][4] = 4 * 0.5;
        for (int i = 0; i < 6; i++) {
            for (int j = 0; j <= i; j++) {
                double sum = m[i][j];
                for (int k = 0; k < j; k++)
                    sum -= l_[i][k] * l_[j][k];
                l_[i][j] = i == j ? std::sqrt(sum) : sum / l_[j][j];
            }
        }
    }

    // The best (Y0..Y3, U, V) for a patch of 12 RGB components, clamped to what an
    // entry holds.
    Vec6 Fit(const float* rgb) const
    {
        double b[6] = {};
        for (int k = 0; k < 4; k++) {
            const float* p = rgb + 3 * k;
            b[k] = double(p[0]) + p[1] + p[2];
            b[4] += -0.5 * p[1] + 2.0 * p[2];
            b[5] += 2.0 * p[0] - p[1];
        }
        double y[6], x[6];
        for (int i = 0; i < 6; i++) {  // L y = b
            double sum = b[i];
            for (int k = 0; k < i; k++)
                sum -= l_[i][k] * y[k];
            y[i] = sum / l_[i][i];
        }
        SolveTransposed(y, x);
        Vec6 out;
        for (int k = 0; k < 4; k++)
            out.c[k] = float(std::clamp(x[k], 0.0, 255.0));
        out.c[4] = float(std::clamp(x[4], -128.0, 127.0));
        out.c[5] = float(std::clamp(x[5], -128.0, 127.0));
        return out;
    }

    // x to z = L^T x and back.
    Vec6 ToTraining(const Vec6& x) const
    {
        Vec6 z;
        for (int i = 0; i < 6; i++) {
            double sum = 0;
            for (int k = i; k < 6; k++)
                sum += l_[k][i] * x.c[k];
            z.c[i] = float(sum);
        }
        return z;
    }

    Vec6 FromTraining(const Vec6& z) const
    {
        double in[6], x[6];
        for (int i = 0; i < 6; i++)
            in[i] = z.c[i];
        SolveTransposed(in, x);
        Vec6 out;
        for (int i = 0; i < 6; i++)
            out.c[i] = float(x[i]);
        return out;
    }

private:
    void SolveTransposed(const double* z, double* x) const  // L^T x = z
    {
        for (int i = 5; i >= 0; i--) {
            double sum = z[i];
            for (int k = i + 1; k < 6; k++)
                sum -= l_[k][i] * x[k];
            x[i] = sum / l_[i][i];
        }
    }

    double l_[6][6] = {};
};

const ColourModel& Model()
{
    static const ColourModel model;
    return model;
}

// A 2 x 2 patch of RGB (pixels 0, 1 top row, 2, 3 bottom row) in the training space.
Vec6 PatchToVec(const float* rgb)
{
    return Model().ToTraining(Model().Fit(rgb));
}

struct Entry {
    uint8_t y[4];
    int8_t u, v;
    bool operator==(const Entry&) const = default;
};

Entry Quantize(const Vec6& z)
{
    Vec6 x = Model().FromTraining(z);
    Entry e;
    for (int k = 0; k < 4; k++)
        e.y[k] = uint8_t(std::clamp(std::lround(x.c[k]), 0L, 255L));
    e.u = int8_t(std::clamp(std::lround(x.c[4]), -128L, 127L));
    e.v = int8_t(std::clamp(std::lround(x.c[5]), -128L, 127L));
    return e;
}

Vec6 EntryToVec(const Entry& e)
{
    return Model().ToTraining({{float(e.y[0]), float(e.y[1]), float(e.y[2]), float(e.y[3]), float(e.u), float(e.v)}});
}

// One codebook as the decoder holds it, with the training centroids behind it.
struct Book {
    Vec6 centroid[kEntries] = {};
    Entry entry[kEntries] = {};
    float rgb[kEntries][12] = {};

    void Set(int i, const Entry& e)
    {
        entry[i] = e;
        uint8_t bytes[12];
        CinepakPatchToRGB(e.y, e.u, e.v, bytes);
        for (int k = 0; k < 12; k++)
            rgb[i][k] = bytes[k];
    }

    // Nearest of the first `count` entries in RGB, by squared distance.
    int Nearest(const float* patch, int count, float& distance) const
    {
        int best = 0;
        float bestD = std::numeric_limits<float>::max();
        for (int i = 0; i < count; i++) {
            const float* e = rgb[i];
            float d = 0;
            for (int k = 0; k < 6; k++) {
                float t = patch[k] - e[k];
                d += t * t;
            }
            if (d >= bestD)
                continue;
            for (int k = 6; k < 12; k++) {
                float t = patch[k] - e[k];
                d += t * t;
            }
            if (d < bestD) {
                bestD = d;
                best = i;
            }
        }
        distance = bestD;
        return best;
    }
};

int NearestCentroid(const Vec6& v, const Vec6* centroids, int count, float& distance)
{
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (int i = 0; i < count; i++) {
        float d = Distance(v, centroids[i]);
        if (d < bestD) {
            bestD = d;
            best = i;
        }
    }
    distance = bestD;
    return best;
}

// Lloyd passes; centroids without members stay where they are. Returns the member
// count of every centroid after the last pass.
std::vector<int> Lloyd(const std::vector<Vec6>& vectors, Vec6* centroids, int count, int passes)
{
    std::vector<int> members(size_t(count), 0);
    std::vector<Vec6> sums(static_cast<size_t>(count));
    for (int pass = 0; pass < passes; pass++) {
        std::fill(members.begin(), members.end(), 0);
        std::fill(sums.begin(), sums.end(), Vec6{});
        for (const Vec6& v : vectors) {
            float d;
            int i = NearestCentroid(v, centroids, count, d);
            members[size_t(i)]++;
            for (int k = 0; k < 6; k++)
                sums[size_t(i)].c[k] += v.c[k];
        }
        for (int i = 0; i < count; i++)
            if (members[size_t(i)] > 0)
                for (int k = 0; k < 6; k++)
                    centroids[i].c[k] = sums[size_t(i)].c[k] / float(members[size_t(i)]);
    }
    return members;
}

// Median cut: split the cell of largest squared error at the mean of its widest
// dimension until there are `limit` cells or no cell has any spread. Returns the cell
// centroids.
std::vector<Vec6> MedianCut(std::vector<Vec6> vectors, int limit)
{
    struct Cell {
        size_t begin, end;
        double error;
        int dimension;
        float mean[6];
    };
    auto measure = [&](size_t begin, size_t end) {
        Cell cell{begin, end, 0, 0, {}};
        double sum[6] = {}, sumSq[6] = {};
        for (size_t i = begin; i < end; i++)
            for (int k = 0; k < 6; k++) {
                sum[k] += vectors[i].c[k];
                sumSq[k] += double(vectors[i].c[k]) * vectors[i].c[k];
            }
        double n = double(end - begin);
        double widest = -1;
        for (int k = 0; k < 6; k++) {
            double spread = sumSq[k] - sum[k] * sum[k] / n;
            cell.error += spread;
            cell.mean[k] = float(sum[k] / n);
            if (spread > widest) {
                widest = spread;
                cell.dimension = k;
            }
        }
        return cell;
    };

    std::vector<Cell> cells;
    if (!vectors.empty())
        cells.push_back(measure(0, vectors.size()));
    while (int(cells.size()) < limit) {
        auto worst = std::max_element(cells.begin(), cells.end(),
                                      [](const Cell& a, const Cell& b) { return a.error < b.error; });
        if (worst->error < 1e-3)
            break;
        Cell cell = *worst;
        int k = cell.dimension;
        auto middle = std::partition(vectors.begin() + std::ptrdiff_t(cell.begin), vectors.begin() + std::ptrdiff_t(cell.end),
                                     [&](const Vec6& v) { return v.c[k] < cell.mean[k]; });
        size_t split = size_t(middle - vectors.begin());
        if (split == cell.begin || split == cell.end) {
            worst->error = 0;  // rounding put everything on one side: leave the cell whole
            continue;
        }
        *worst = measure(cell.begin, split);
        cells.push_back(measure(split, cell.end));
    }

    std::vector<Vec6> centroids;
    for (const Cell& cell : cells) {
        Vec6 c;
        std::copy(cell.mean, cell.mean + 6, c.c);
        centroids.push_back(c);
    }
    return centroids;
}

// Flag bits interleaved with the bytes they govern: a 32-bit word is reserved in the
// output where the decoder will look for it, when its first bit is taken.
class FlagWriter {
public:
    explicit FlagWriter(std::string& out) : out_(out) {}

    void Put(bool bit)
    {
        if (used_ == 32 || at_ == std::string::npos) {
            at_ = out_.size();
            out_.append(4, '\0');
            used_ = 0;
        }
        if (bit)
            out_[at_ + size_t(used_ / 8)] = char(uint8_t(out_[at_ + size_t(used_ / 8)]) | (0x80 >> (used_ % 8)));
        used_++;
    }

private:
    std::string& out_;
    size_t at_ = std::string::npos;
    int used_ = 0;
};

void Put24(std::string& out, size_t at, uint32_t v)
{
    out[at] = char(v >> 16);
    out[at + 1] = char(v >> 8);
    out[at + 2] = char(v);
}

void Append16(std::string& out, uint32_t v)
{
    out += char(v >> 8);
    out += char(v);
}

// Chunk header of 4 bytes whose size is filled in by Close.
size_t OpenChunk(std::string& out, uint8_t id)
{
    size_t at = out.size();
    out += char(id);
    out.append(3, '\0');
    return at;
}

void CloseChunk(std::string& out, size_t at)
{
    size_t size = out.size() - at;
    if (size > 0xFFFFFF)
        throw std::length_error("CinepakEncoder: chunk too large");
    Put24(out, at + 1, uint32_t(size));
}

void AppendEntry(std::string& out, const Entry& e, bool grey)
{
    out.append(reinterpret_cast<const char*>(e.y), 4);
    if (!grey) {
        out += char(e.u);
        out += char(e.v);
    }
}

// A codebook chunk: the first `count` entries in full, or (selective) those flagged.
void WriteCodebook(std::string& out, uint8_t baseID, const Book& book, int count, const std::vector<bool>* changed)
{
    int last = count - 1;
    if (changed) {
        last = -1;
        for (int i = 0; i < kEntries; i++)
            if ((*changed)[size_t(i)])
                last = i;
    }
    if (last < 0)
        return;
    bool grey = true;
    for (int i = 0; i <= last; i++)
        if ((!changed || (*changed)[size_t(i)]) && (book.entry[i].u != 0 || book.entry[i].v != 0))
            grey = false;

    size_t at = OpenChunk(out, uint8_t(baseID | (grey ? 4 : 0) | (changed ? 1 : 0)));
    FlagWriter flags(out);
    for (int i = 0; i <= last; i++) {
        if (changed) {
            flags.Put((*changed)[size_t(i)]);
            if (!(*changed)[size_t(i)])
                continue;
        }
        AppendEntry(out, book.entry[i], grey);
    }
    CloseChunk(out, at);
}

// One 4 x 4 block of the source, as four 2 x 2 patches (top-left, top-right,
// bottom-left, bottom-right) of 12 components each.
struct Block {
    float patch[4][12];
    float mean[12];        // the quadrant means: what a V1 entry reproduces
    float meanError = 0;   // squared error of the quadrants around their means
    float skipError = 0;   // squared error of what the decoder shows now
};

enum class Code : uint8_t { Skip, V1, V4 };

}  // namespace

struct Encoder::Strip {
    uint32_t y1 = 0, y2 = 0;
    Book v1, v4;
};

Encoder::Encoder(uint16_t width, uint16_t height, const Settings& settings)
    : width_(width),
      height_(height),
      paddedWidth_((width + 3u) & ~3u),
      paddedHeight_((height + 3u) & ~3u),
      settings_(settings)
{
    if (width == 0 || height == 0)
        throw std::invalid_argument("CinepakEncoder: empty picture");
    uint32_t stripHeight = std::max<uint32_t>(4, settings.stripHeight / 4 * 4);
    // At most 32 strips: the decoder ignores the rest.
    uint32_t minimum = (paddedHeight_ / 4 + kCinepakMaxStrips - 1) / kCinepakMaxStrips * 4;
    stripHeight = std::max(stripHeight, minimum);
    for (uint32_t y = 0; y < paddedHeight_; y += stripHeight) {
        auto strip = std::make_unique<Strip>();
        strip->y1 = y;
        strip->y2 = std::min(paddedHeight_, y + stripHeight);
        for (int i = 0; i < kEntries; i++) {
            strip->v1.Set(i, Entry{});
            strip->v4.Set(i, Entry{});
        }
        strips_.push_back(std::move(strip));
    }
    decoder_ = std::make_unique<CinepakDecoder>(width, height);
}

Encoder::~Encoder() = default;

std::string Encoder::EncodeFrame(const uint8_t* rgb, bool forceKeyFrame)
{
    const bool key = forceKeyFrame || settings_.keyFrameInterval == 0 || frameNumber_ % settings_.keyFrameInterval == 0 ||
                     frameNumber_ == 0;
    frameNumber_++;
    lastWasKey_ = key;

    const uint8_t* shown = decoder_->frame.get();
    const size_t shownStride = size_t(decoder_->stride);
    // Source pixel with the padding the decoder implies: columns past the width repeat
    // the last column; rows past the height fold onto their block's first row, which is
    // where the decoder writes them.
    auto sourceRow = [&](uint32_t y) { return y < height_ ? y : (y & ~3u); };
    auto source = [&](uint32_t x, uint32_t y) {
        return rgb + (size_t(sourceRow(y)) * width_ + std::min<uint32_t>(x, width_ - 1u)) * 3;
    };

    std::string out(10, '\0');
    out[0] = 1;  // every strip keeps its own codebooks from frame to frame
    out[4] = char(width_ >> 8);
    out[5] = char(width_);
    out[6] = char(height_ >> 8);
    out[7] = char(height_);
    out[8] = char(strips_.size() >> 8);
    out[9] = char(strips_.size());

    const float penalty = float(settings_.bytePenalty);
    const float skipLimit = float(settings_.skipThreshold) * 48;

    for (auto& stripPtr : strips_) {
        Strip& strip = *stripPtr;
        const uint32_t blocksAcross = paddedWidth_ / 4;
        const uint32_t blocksDown = (strip.y2 - strip.y1) / 4;
        std::vector<Block> blocks(size_t(blocksAcross) * blocksDown);

        std::vector<Vec6> v1Training, v4Training;
        std::vector<bool> candidate(blocks.size(), key);
        for (uint32_t by = 0; by < blocksDown; by++) {
            for (uint32_t bx = 0; bx < blocksAcross; bx++) {
                Block& b = blocks[size_t(by) * blocksAcross + bx];
                const uint32_t x0 = bx * 4, y0 = strip.y1 + by * 4;
                float skip = 0;
                for (int q = 0; q < 4; q++) {
                    for (int k = 0; k < 4; k++) {
                        uint32_t x = x0 + uint32_t(q % 2) * 2 + uint32_t(k % 2);
                        uint32_t y = y0 + uint32_t(q / 2) * 2 + uint32_t(k / 2);
                        const uint8_t* s = source(x, y);
                        const uint8_t* d = shown + size_t(sourceRow(y)) * shownStride + size_t(x) * 3;
                        for (int c = 0; c < 3; c++) {
                            b.patch[q][k * 3 + c] = s[c];
                            float t = float(s[c]) - float(d[c]);
                            skip += t * t;
                        }
                    }
                    for (int c = 0; c < 3; c++) {
                        float m = (b.patch[q][c] + b.patch[q][3 + c] + b.patch[q][6 + c] + b.patch[q][9 + c]) / 4;
                        b.mean[q * 3 + c] = m;
                        for (int k = 0; k < 4; k++) {
                            float t = b.patch[q][k * 3 + c] - m;
                            b.meanError += t * t;
                        }
                    }
                }
                b.skipError = key ? std::numeric_limits<float>::max() : skip;
                size_t index = size_t(by) * blocksAcross + bx;
                if (!key && skip > skipLimit)
                    candidate[index] = true;
                if (candidate[index]) {
                    v1Training.push_back(PatchToVec(b.mean));
                    for (int q = 0; q < 4; q++)
                        v4Training.push_back(PatchToVec(b.patch[q]));
                }
            }
        }

        // Codebooks: key frames train afresh and send the entries in use; inter frames
        // refine the strip's books and send only the entries that changed.
        int v1Count = kEntries, v4Count = kEntries;
        std::vector<bool> v1Changed(kEntries, false), v4Changed(kEntries, false);
        auto train = [&](Book& book, const std::vector<Vec6>& training, int& count, std::vector<bool>& changed) {
            if (training.empty())
                return;
            if (key) {
                std::vector<Vec6> start = MedianCut(training, kEntries);
                count = int(start.size());
                std::copy(start.begin(), start.end(), book.centroid);
                Lloyd(training, book.centroid, count, settings_.iterations);
                for (int i = 0; i < count; i++)
                    book.Set(i, Quantize(book.centroid[i]));
                return;
            }
            // Entries no block needs this frame move to the vectors the book fits worst.
            std::vector<int> members = Lloyd(training, book.centroid, kEntries, 1);
            std::vector<std::pair<float, size_t>> misfits;
            for (size_t i = 0; i < training.size(); i++) {
                float d;
                NearestCentroid(training[i], book.centroid, kEntries, d);
                if (d > 200)
                    misfits.push_back({d, i});
            }
            std::sort(misfits.begin(), misfits.end(), std::greater<>());
            size_t next = 0;
            for (int i = 0; i < kEntries && next < misfits.size(); i++)
                if (members[size_t(i)] == 0)
                    book.centroid[i] = training[misfits[next++].second];
            Lloyd(training, book.centroid, kEntries, std::max(1, settings_.iterations - 1));
            // An entry that barely moved is not worth its bytes: it stays as the
            // decoder has it.
            for (int i = 0; i < kEntries; i++) {
                Entry e = Quantize(book.centroid[i]);
                if (Distance(book.centroid[i], EntryToVec(book.entry[i])) < 12) {
                    book.centroid[i] = EntryToVec(book.entry[i]);
                } else if (!(e == book.entry[i])) {
                    changed[size_t(i)] = true;
                    book.Set(i, e);
                }
            }
        };
        train(strip.v1, v1Training, v1Count, v1Changed);
        train(strip.v4, v4Training, v4Count, v4Changed);

        // Per block: skip (inter frames), one V1 index or four V4 indices, whichever
        // costs least in error plus bytes.
        std::vector<Code> codes(blocks.size(), Code::Skip);
        std::vector<uint8_t> indices(blocks.size() * 4);
        bool anyV4 = false;
        for (size_t i = 0; i < blocks.size(); i++) {
            if (!candidate[i])
                continue;
            const Block& b = blocks[i];
            float d;
            int k1 = strip.v1.Nearest(b.mean, v1Count, d);
            float e1 = b.meanError + 4 * d + penalty;
            float e4 = 4 * penalty;
            uint8_t k4[4];
            for (int q = 0; q < 4; q++) {
                k4[q] = uint8_t(strip.v4.Nearest(b.patch[q], v4Count, d));
                e4 += d;
            }
            if (!key && b.skipError <= std::min(e1, e4))
                continue;
            if (e4 < e1) {
                codes[i] = Code::V4;
                std::copy(k4, k4 + 4, &indices[i * 4]);
                anyV4 = true;
            } else {
                codes[i] = Code::V1;
                indices[i * 4] = uint8_t(k1);
            }
        }

        size_t stripAt = out.size();
        out += char(key ? 0x10 : 0x11);
        out.append(3, '\0');
        // Relative placement: top 0, the strip's height as bottom.
        Append16(out, 0);
        Append16(out, 0);
        Append16(out, strip.y2 - strip.y1);
        Append16(out, paddedWidth_);

        WriteCodebook(out, 0x20, strip.v4, v4Count, key ? nullptr : &v4Changed);
        WriteCodebook(out, 0x22, strip.v1, v1Count, key ? nullptr : &v1Changed);

        const uint8_t vectorsID = key ? (anyV4 ? 0x30 : 0x32) : 0x31;
        size_t chunkAt = OpenChunk(out, vectorsID);
        FlagWriter flags(out);
        for (size_t i = 0; i < blocks.size(); i++) {
            if (vectorsID == 0x31) {
                flags.Put(codes[i] != Code::Skip);
                if (codes[i] == Code::Skip)
                    continue;
            }
            if (vectorsID != 0x32)
                flags.Put(codes[i] == Code::V4);
            if (codes[i] == Code::V4)
                out.append(reinterpret_cast<const char*>(&indices[i * 4]), 4);
            else
                out += char(indices[i * 4]);
        }
        CloseChunk(out, chunkAt);

        size_t stripSize = out.size() - stripAt;
        if (stripSize > 0xFFFFFF)
            throw std::length_error("CinepakEncoder: strip too large");
        Put24(out, stripAt + 1, uint32_t(stripSize));
    }

    if (out.size() > 0xFFFFFF)
        throw std::length_error("CinepakEncoder: frame too large");
    Put24(out, 1, uint32_t(out.size()));

    decoder_->DecodeFrame(reinterpret_cast<const uint8_t*>(out.data()), out.size());
    return out;
}

double PSNR(const uint8_t* source, const uint8_t* picture, int32_t stride, uint32_t width, uint32_t height)
{
    double sum = 0;
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* s = source + size_t(y) * width * 3;
        const uint8_t* p = picture + size_t(y) * size_t(stride);
        for (uint32_t i = 0; i < width * 3; i++) {
            double d = double(s[i]) - double(p[i]);
            sum += d * d;
        }
    }
    double mse = sum / (double(width) * height * 3);
    if (mse == 0)
        return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace CinepakEncoder
