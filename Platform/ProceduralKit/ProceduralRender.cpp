// The render side of the kit: contexts, handles made from linked data, inputs, outputs and the
// node evaluation that turns a graph into 8-bit RGBA textures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/ProceduralKit/ProceduralGraph.h"
#include "Platform/ProceduralKit/ProceduralKit.h"

namespace ProceduralKit
{
// Turns linked graphs into 8-bit textures on the calling thread, with helper threads for rows of
// pixels. A handle is made from linked data and holds the current input values, the outputs
// waiting to be rendered and a cache of intermediate images. Starting a computation goes graph by
// graph: the size is read from the inputs, nodes are evaluated recursively into float images, and
// each output is converted to bytes and handed over through the callbacks. Inputs and outputs are
// therefore pushed before the start, which empties the output list whether it succeeds or fails.
// The images used then replace the cache.
struct RenderContext
{
    RenderCallbacks callbacks;
};

namespace
{
    // Outputs are at most 4096 texels wide: $outputsize holds log2 values 0 to 12.
    const int32_t kMaxOutputLog2 = 12;
    const float kTwoPi = 6.28318530718f;

    struct Image
    {
        int width = 0;
        int height = 0;
        std::vector<float> texels; // RGBA floats, bottom row first

        size_t Bytes() const { return texels.size() * sizeof(float); }
        // No bounds check: x and y must lie inside the image. Wrapped is the variant for
        // coordinates outside it.
        float* At(int x, int y) { return &texels[(size_t(y) * width + x) * 4]; }
        const float* At(int x, int y) const { return &texels[(size_t(y) * width + x) * 4]; }
        // Wrapping sample at texel-space coordinates.
        const float* Wrapped(int x, int y) const
        {
            // The remainder keeps the sign of x, so a negative one is moved up by the width below:
            // in a 4 wide image, -1 reads column 3 and 5 reads column 1.
            x %= width;
            y %= height;
            return At(x < 0 ? x + width : x, y < 0 ? y + height : y);
        }
        void Bilinear(float u, float v, float out[4]) const
        {
            // Wrapped first: warps and transforms may push coordinates anywhere.
            u = std::isfinite(u) ? u - std::floor(u) : 0.0f;
            v = std::isfinite(v) ? v - std::floor(v) : 0.0f;
            // Texel centres sit at half steps, hence the half subtracted. With width 4 and u 0, fx
            // is -0.5, x0 is -1 and tx is 0.5, so columns 3 and 0 are averaged and the edge tiles
            // without a seam.
            float fx = u * width - 0.5f, fy = v * height - 0.5f;
            int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
            float tx = fx - x0, ty = fy - y0;
            const float* a = Wrapped(x0, y0);
            const float* b = Wrapped(x0 + 1, y0);
            const float* c = Wrapped(x0, y0 + 1);
            const float* d = Wrapped(x0 + 1, y0 + 1);
            for (int k = 0; k < 4; ++k)
                out[k] = (a[k] * (1 - tx) + b[k] * tx) * (1 - ty) + (c[k] * (1 - tx) + d[k] * tx) * ty;
        }
    };
    // Shared and read-only once made: the same image can be held by an evaluation, the cache and
    // the kept map at once.
    typedef std::shared_ptr<const Image> ImageRef;

    // Each step can be undone on 32 bits, since the multipliers are odd, so different inputs give
    // different results. Zero maps to zero.
    uint32_t Hash32(uint32_t x)
    {
        x ^= x >> 16;
        x *= 0x7feb352dU;
        x ^= x >> 15;
        x *= 0x846ca68bU;
        x ^= x >> 16;
        return x;
    }

    uint32_t LatticeHash(int x, int y, uint32_t seed)
    {
        // y is hashed before x joins in, so swapping x and y does not simply give the same value.
        return Hash32(uint32_t(x) * 0x8da6b343U ^ Hash32(uint32_t(y) * 0xd8163841U ^ seed));
    }

    int Wrap(int v, int period)
    {
        v %= period;
        return v < 0 ? v + period : v;
    }

    // Runs from 0 to 1 with flat slope and curvature at both ends, so neighbouring cells meet
    // smoothly. At t 0.5 it gives 0.125 * 4 = 0.5.
    float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

    // Periodic gradient noise in [-1, 1] at (x, y) in lattice units, tiling every `period` cells.
    float GradientNoise(float x, float y, int period, uint32_t seed)
    {
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        float fx = x - x0, fy = y - y0;
        float corner[4];
        for (int c = 0; c < 4; ++c)
        {
            // The low bit of c steps in x and the high bit in y, so corners 0 to 3 are lower left,
            // lower right, upper left and upper right, the order the interpolation below expects.
            int dx = c & 1, dy = c >> 1;
            // Wrapping the corner coordinates makes the noise tile: in the last cell, x0 + 1
            // equals the period and takes the gradient of column 0.
            uint32_t h = LatticeHash(Wrap(x0 + dx, period), Wrap(y0 + dy, period), seed);
            float angle = float(h & 0xFFFF) / 65536.0f * kTwoPi;
            corner[c] = std::cos(angle) * (fx - dx) + std::sin(angle) * (fy - dy);
        }
        float u = Fade(fx), v = Fade(fy);
        float value = (corner[0] * (1 - u) + corner[1] * u) * (1 - v) + (corner[2] * (1 - u) + corner[3] * u) * v;
        // With gradients of length 1 the raw value peaks at about 0.707, in the middle of a cell,
        // so this factor stretches it to 1.
        return value * 1.41421356f;
    }

    float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

    uint8_t ToByte(float v)
    {
        // Written as a negated comparison so that NaN also ends up as 0 rather than reaching the
        // cast.
        if (!(v > 0.0f))
            return 0;
        if (v > 1.0f)
            return 255;
        // The added half rounds to nearest: 0.5 becomes 128, not 127.
        return uint8_t(v * 255.0f + 0.5f);
    }

    int ClampInt(float v, int low, int high)
    {
        // NaN fails the comparison and gives the low bound. Both bounds are tested as floats
        // before the cast, because casting a float outside the int range is undefined.
        if (!(v >= float(low)))
            return low;
        if (v >= float(high))
            return high;
        return int(v);
    }

    // A seed parameter as the integer it names, whatever float it holds.
    uint32_t SeedOf(float v)
    {
        // The upper bound rounds to 2147483648 as a float, so values from there up take the high
        // branch and are never cast.
        return uint32_t(ClampInt(v, -2147483647 - 1, 2147483647));
    }

    // Calls rows with ranges [y0, y1) that cover the height without overlapping, and returns after
    // all of them are done. The callback runs on several threads at once, so it may write only to
    // its own rows.
    void ParallelRows(int threads, int height, const std::function<void(int, int)>& rows)
    {
        // Each thread should get about 16 rows or more; below 32 rows everything runs on the
        // caller. A height of 100 with 8 threads uses 6, in chunks of 17 rows with 15 left for the
        // last.
        threads = std::max(1, std::min(threads, height / 16));
        if (threads == 1)
        {
            rows(0, height);
            return;
        }
        std::vector<std::thread> workers;
        int chunk = (height + threads - 1) / threads;
        for (int t = 1; t < threads; ++t)
        {
            // Rounding the chunk up can leave the last ranges short or empty; empty ones start no
            // thread.
            int y0 = t * chunk, y1 = std::min(height, y0 + chunk);
            if (y0 < y1)
                workers.emplace_back(rows, y0, y1);
        }
        // The calling thread takes the first chunk itself, so one thread fewer is started.
        rows(0, std::min(height, chunk));
        // The join has to come before returning, as the callbacks refer to locals of the code that
        // called this.
        for (std::thread& worker : workers)
            worker.join();
    }

    // Current value of one input that was not fixed by the linker. graph and input locate its
    // description in the linked package; the type there decides which of floats, ints and image is
    // read.
    struct HandleInput
    {
        uint32_t graph = 0;
        uint32_t input = 0;
        float floats[4] = {};
        int32_t ints[4] = {};
        // Points at the caller's own description, which must stay valid as long as a computation
        // may read it.
        InputImageDesc* image = nullptr;
    };
}

struct Handle
{
    // Not owned; it is read for callbacks during computations, so it must outlive the handle.
    RenderContext* context = nullptr;
    Package linked;
    std::vector<HandleInput> inputs;
    // Per graph, per graph input: its index in `inputs`, or -1 for a linker constant.
    std::vector<std::vector<int32_t>> slots;
    // Outputs waiting for the next start, without duplicates and in the order pushed.
    std::vector<uint32_t> pushedOutputs;
    int threads = 1;
    uint32_t budget = 0;
    // Intermediate images kept between computations, by content key, within the budget.
    std::map<uint64_t, ImageRef> cache;
    // Raised each time an image input is evaluated, so that its key differs from earlier ones.
    uint64_t imageNonce = 0;
    std::string lastError;
};

namespace
{
    void Log(const Handle& handle, const std::string& line)
    {
        const RenderCallbacks& callbacks = handle.context->callbacks;
        if (callbacks.log != nullptr)
            callbacks.log(line.c_str(), callbacks.user);
    }

    // One computation of one graph: resolves parameters, evaluates nodes once each and counts the
    // bytes of the images it made against the budget.
    class Evaluation
    {
    public:
        Evaluation(Handle& handle, uint32_t graphIndex, int width, int height)
            : m_Handle(handle), m_GraphIndex(graphIndex), m_Graph(handle.linked.graphs[graphIndex]), m_Width(width), m_Height(height),
              m_Images(m_Graph.nodes.size()), m_Keys(m_Graph.nodes.size(), 0)
        {
        }

        // Hands out the node's image, evaluating it on first use. Together with Evaluate it walks
        // the graph depth first; a node shared by several others is computed once, as m_Images
        // remembers it. The references must not form a cycle, or the recursion would not end.
        uint32_t Node(uint32_t index, ImageRef& out)
        {
            if (m_Images[index] == nullptr)
            {
                if (uint32_t code = Evaluate(index))
                    return code;
            }
            out = m_Images[index];
            return kOK;
        }

        // One key per node, 0 for nodes this computation never reached.
        std::vector<uint64_t> UsedKeys() const { return m_Keys; }

    private:
        float Param(const ProceduralKit::Node& node, int p) const
        {
            const NodeParam& param = node.params[p];
            if (!param.fromInput)
                return param.value;
            const GraphInput& input = m_Graph.inputs[param.input];
            // Fixed inputs must be caught first: their slot is -1 and cannot index the handle's
            // inputs. Their stored integer is converted to float whatever the input's type.
            if (input.constant)
                return float(input.constantValue[param.component]);
            const HandleInput& value = m_Handle.inputs[m_Handle.slots[m_GraphIndex][param.input]];
            return IsIntegerType(input.type) ? float(value.ints[param.component]) : value.floats[param.component];
        }

        // Combines all that decides a node's pixels: kind, size, parameter values and the keys of
        // the nodes it reads. A changed parameter thus changes the keys of everything downstream.
        // The graph itself is not mixed in, so equal nodes in two graphs can share a cached image.
        // The keys of the references must be set before the call.
        uint64_t KeyOf(uint32_t index) const
        {
            const ProceduralKit::Node& node = m_Graph.nodes[index];
            uint64_t key = 1469598103934665603ULL;
            auto mix = [&key](uint64_t v) { key = (key ^ v) * 1099511628211ULL; };
            mix(node.kind);
            mix(uint64_t(m_Width) << 32 | uint32_t(m_Height));
            for (size_t p = 0; p < node.params.size(); ++p)
            {
                float v = Param(node, int(p));
                uint32_t bits;
                // The bit pattern is mixed, not the rounded value, so any change in the float
                // gives different input to the key.
                std::memcpy(&bits, &v, 4);
                mix(bits);
            }
            for (uint32_t ref : node.refs)
                mix(ref == kNoNode ? 0 : m_Keys[ref]);
            // Nodes that read this one mix in its key, so they are recomputed as well.
            if (node.kind == kNodeImageInput)
                mix(++m_Handle.imageNonce); // image contents are not known to the kit: never reused
            return key;
        }

        uint32_t Evaluate(uint32_t index)
        {
            const ProceduralKit::Node& node = m_Graph.nodes[index];
            ImageRef refs[3];
            // References come first: their keys feed this node's key and their images feed Fill.
            // Unconnected ones stay null in refs.
            for (size_t r = 0; r < node.refs.size(); ++r)
                if (node.refs[r] != kNoNode)
                    if (uint32_t code = Node(node.refs[r], refs[r]))
                        return code;
            uint64_t key = KeyOf(index);
            m_Keys[index] = key;
            auto cached = m_Handle.cache.find(key);
            if (cached != m_Handle.cache.end())
            {
                // A cached image is shared, not copied, and adds nothing to m_Bytes.
                m_Images[index] = cached->second;
                return kOK;
            }
            // Sixteen bytes a texel, so a 1024 by 1024 node costs 16 MiB. The sum is tested before
            // the allocation, and a budget of 0 switches the test off.
            size_t bytes = size_t(m_Width) * m_Height * 4 * sizeof(float);
            m_Bytes += bytes;
            if (m_Handle.budget != 0 && m_Bytes > m_Handle.budget)
                return kErrorMemory;
            auto image = std::make_shared<Image>();
            image->width = m_Width;
            image->height = m_Height;
            image->texels.assign(bytes / sizeof(float), 0.0f);
            // Eight slots because the gradient map reads p[0] to p[7]; parameters the node does
            // not list stay 0.
            float params[8] = {};
            for (size_t p = 0; p < node.params.size(); ++p)
                params[p] = Param(node, int(p));
            if (uint32_t code = Fill(node, index, params, refs, *image))
                return code;
            m_Images[index] = image;
            return kOK;
        }

        // Writes the node's pixels into out, which already has its size. p and refs follow the
        // order of the node's own lists, so their meaning depends on the kind.
        uint32_t Fill(const ProceduralKit::Node& node, uint32_t, const float* p, const ImageRef* refs, Image& out);

        Handle& m_Handle;
        uint32_t m_GraphIndex;
        const Graph& m_Graph;
        int m_Width;
        int m_Height;
        // Both lists are indexed by node. An entry here is null until the node is evaluated or
        // found in the cache.
        std::vector<ImageRef> m_Images;
        std::vector<uint64_t> m_Keys;
        size_t m_Bytes = 0;
    };

    void Gray(float* texel, float v)
    {
        texel[0] = texel[1] = texel[2] = v;
        texel[3] = 1.0f;
    }

    uint32_t Evaluation::Fill(const ProceduralKit::Node& node, uint32_t, const float* p, const ImageRef* refs, Image& out)
    {
        const int w = m_Width, h = m_Height;
        // Calls texel for each pixel with its column, row, centre coordinates in 0 to 1 and
        // target. Calls run on several threads, so the lambdas below read shared data and write
        // only through the pointer they get.
        auto perPixel = [&](const std::function<void(int, int, float, float, float*)>& texel) {
            ParallelRows(m_Handle.threads, h, [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y)
                    for (int x = 0; x < w; ++x)
                        texel(x, y, (x + 0.5f) / w, (y + 0.5f) / h, out.At(x, y));
            });
        };
        switch (node.kind)
        {
            case kNodeUniform:
                perPixel([&](int, int, float, float, float* t) { std::copy(p, p + 4, t); });
                break;
            case kNodeNoise:
            {
                uint32_t seed = Hash32(SeedOf(p[0]));
                // Limits keep the lattice period positive, as Wrap divides by it, and bound the
                // work. The largest period is 256 << 7, or 32768.
                int scale = ClampInt(p[1], 1, 256);
                int octaves = ClampInt(p[2], 1, 8);
                perPixel([&](int, int, float u, float v, float* t) {
                    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
                    for (int o = 0; o < octaves; ++o)
                    {
                        // Each octave doubles the period and halves the amplitude. Whole periods
                        // keep every octave tiling over the texture, and the changed seed keeps
                        // octaves from repeating one pattern.
                        int period = scale << o;
                        sum += amplitude * GradientNoise(u * period, v * period, period, seed + uint32_t(o));
                        total += amplitude;
                        amplitude *= 0.5f;
                    }
                    // Dividing by the summed amplitudes brings the range back to -1 to 1 for any
                    // octave count: three octaves add up to 0.875. The result is then moved to 0
                    // to 1.
                    Gray(t, Clamp01(0.5f + 0.5f * sum / total));
                });
                break;
            }
            case kNodeCells:
            {
                uint32_t seed = Hash32(SeedOf(p[0]) ^ 0x9e3779b9U);
                int scale = ClampInt(p[1], 1, 256);
                perPixel([&](int, int, float u, float v, float* t) {
                    float x = u * scale, y = v * scale;
                    int cx = int(std::floor(x)), cy = int(std::floor(y));
                    // Holds a squared distance, so the root is taken once after the search. The
                    // cell's own point is less than 2 away in square, so the start value never
                    // survives.
                    float best = 4.0f;
                    // Each cell holds one point at a hashed position, and the nearest may lie next
                    // door, so the eight neighbours are searched too. The hash takes wrapped cell
                    // numbers while the position uses unwrapped ones, which makes distances right
                    // across the tiling edge.
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                        {
                            uint32_t hsh = LatticeHash(Wrap(cx + dx, scale), Wrap(cy + dy, scale), seed);
                            float px = cx + dx + float(hsh & 0xFFFF) / 65536.0f;
                            float py = cy + dy + float(hsh >> 16) / 65536.0f;
                            best = std::min(best, (px - x) * (px - x) + (py - y) * (py - y));
                        }
                    Gray(t, Clamp01(std::sqrt(best)));
                });
                break;
            }
            case kNodeLinearGradient:
            {
                float c = std::cos(p[0] * kTwoPi), s = std::sin(p[0] * kTwoPi);
                // Extent of the unit square along the gradient direction, so the ramp runs exactly
                // from corner to corner. An angle of 0.125 turns gives a span of 1.414, and the
                // corner at u 1, v 1 reaches 0.5 + 0.707 / 1.414 = 1.
                float span = std::fabs(c) + std::fabs(s);
                perPixel([&](int, int, float u, float v, float* t) {
                    Gray(t, Clamp01(0.5f + ((u - 0.5f) * c + (v - 0.5f) * s) / span));
                });
                break;
            }
            case kNodeRadialGradient:
            {
                // The lower limit keeps the division below defined for a zero or negative radius.
                float radius = std::max(p[2], 1e-4f);
                perPixel([&](int, int, float u, float v, float* t) {
                    Gray(t, Clamp01(1.0f - std::hypot(u - p[0], v - p[1]) / radius));
                });
                break;
            }
            case kNodeBricks:
            {
                int columns = ClampInt(p[0], 1, 256), rows = ClampInt(p[1], 1, 256);
                // Mortar is a fraction of the brick, taken from both sides; stopping at 0.49
                // leaves a sliver of brick in the middle.
                float mortar = std::min(std::max(p[2], 0.0f), 0.49f);
                perPixel([&](int, int, float u, float v, float* t) {
                    float y = v * rows;
                    int row = int(std::floor(y));
                    // Odd rows are shifted by p[3] bricks; 0.5 gives the usual running bond.
                    float x = u * columns + (row & 1) * p[3];
                    float fx = x - std::floor(x), fy = y - row;
                    Gray(t, fx < mortar || fx > 1 - mortar || fy < mortar || fy > 1 - mortar ? 0.0f : 1.0f);
                });
                break;
            }
            case kNodeBlend:
            {
                int mode = ClampInt(p[0], 0, 3);
                perPixel([&](int x, int y, float, float, float* t) {
                    const float* a = refs[0]->At(x, y);
                    const float* b = refs[1]->At(x, y);
                    // The optional mask scales the amount by its red channel; without one the
                    // amount applies evenly.
                    float amount = Clamp01(p[1]) * (refs[2] != nullptr ? refs[2]->At(x, y)[0] : 1.0f);
                    for (int k = 0; k < 4; ++k)
                    {
                        float blended = b[k];
                        if (mode == kBlendAdd)
                            blended = a[k] + b[k];
                        else if (mode == kBlendMultiply)
                            blended = a[k] * b[k];
                        else if (mode == kBlendScreen)
                            blended = 1 - (1 - a[k]) * (1 - b[k]);
                        // Moves from a towards the blended colour. Screening 0.5 with 0.5 gives
                        // 0.75, and an amount of 0.5 then yields 0.625. Alpha is blended like the
                        // colours.
                        t[k] = a[k] + (blended - a[k]) * amount;
                    }
                });
                break;
            }
            case kNodeLevels:
            {
                float range = p[1] - p[0];
                float exponent = 1.0f / std::max(p[2], 1e-3f);
                perPixel([&](int x, int y, float, float, float* t) {
                    const float* s = refs[0]->At(x, y);
                    for (int k = 0; k < 3; ++k)
                    {
                        // Equal input bounds would divide by zero, so they act as a hard step at
                        // p[0]. Reversed bounds invert: with p[0] 1 and p[1] 0, an input of 0.25
                        // becomes 0.75.
                        float level = range == 0.0f ? (s[k] >= p[0] ? 1.0f : 0.0f) : Clamp01((s[k] - p[0]) / range);
                        t[k] = p[3] + (p[4] - p[3]) * std::pow(level, exponent);
                    }
                    t[3] = s[3];
                });
                break;
            }
            case kNodeGradientMap:
                perPixel([&](int x, int y, float, float, float* t) {
                    float g = Clamp01(refs[0]->At(x, y)[0]);
                    for (int k = 0; k < 4; ++k)
                        t[k] = p[k] + (p[4 + k] - p[k]) * g;
                });
                break;
            case kNodeWarp:
            {
                // The angle is in turns and p[0] is the distance in texture widths at full
                // strength; the second image's red channel scales it for each pixel.
                float dx = std::cos(p[1] * kTwoPi) * p[0], dy = std::sin(p[1] * kTwoPi) * p[0];
                perPixel([&](int x, int y, float u, float v, float* t) {
                    float m = refs[1]->At(x, y)[0];
                    refs[0]->Bilinear(u + dx * m, v + dy * m, t);
                });
                break;
            }
            case kNodeBlur:
            {
                // The radius is a fraction of the width and serves both directions in texels. With
                // 0.01 and a width of 256 it is 2, so five texels are averaged.
                int radius = ClampInt(p[0] * w, 0, w / 2);
                // Copied for its size; the first pass overwrites every texel.
                Image across = *refs[0];
                const Image& source = *refs[0];
                float scale = 1.0f / float(2 * radius + 1);
                ParallelRows(m_Handle.threads, h, [&](int y0, int y1) {
                    for (int y = y0; y < y1; ++y)
                        for (int x = 0; x < w; ++x)
                        {
                            float sum[4] = {};
                            for (int d = -radius; d <= radius; ++d)
                                for (int k = 0; k < 4; ++k)
                                    sum[k] += source.Wrapped(x + d, y)[k];
                            for (int k = 0; k < 4; ++k)
                                across.At(x, y)[k] = sum[k] * scale;
                        }
                });
                // The vertical pass reads rows that other threads wrote, so it can start only once
                // the horizontal pass has joined. Two passes give the same square average with far
                // fewer reads than one.
                perPixel([&](int x, int y, float, float, float* t) {
                    float sum[4] = {};
                    for (int d = -radius; d <= radius; ++d)
                        for (int k = 0; k < 4; ++k)
                            sum[k] += across.Wrapped(x, y + d)[k];
                    for (int k = 0; k < 4; ++k)
                        t[k] = sum[k] * scale;
                });
                break;
            }
            case kNodeHeightToNormal:
                perPixel([&](int x, int y, float, float, float* t) {
                    const Image& s = *refs[0];
                    // Left minus right and, below, lower minus upper, so the normal leans away
                    // from rising height. Neighbours wrap, which keeps the result tiling. A flat
                    // area gives 0.5, 0.5, 1.
                    float nx = (s.Wrapped(x - 1, y)[0] - s.Wrapped(x + 1, y)[0]) * p[0];
                    float ny = (s.Wrapped(x, y - 1)[0] - s.Wrapped(x, y + 1)[0]) * p[0];
                    float length = std::sqrt(nx * nx + ny * ny + 1.0f);
                    t[0] = 0.5f + 0.5f * nx / length;
                    t[1] = 0.5f + 0.5f * ny / length;
                    t[2] = 0.5f + 0.5f / length;
                    t[3] = 1.0f;
                });
                break;
            case kNodeTransform:
            {
                float c = std::cos(p[4] * kTwoPi), s = std::sin(p[4] * kTwoPi);
                perPixel([&](int, int, float u, float v, float* t) {
                    // Scale, rotation and offset act on the lookup position around the centre, so
                    // a scale of 2 shows the source twice along that axis instead of enlarging it.
                    float tu = (u - 0.5f) * p[0], tv = (v - 0.5f) * p[1];
                    refs[0]->Bilinear(0.5f + tu * c - tv * s + p[2], 0.5f + tu * s + tv * c + p[3], t);
                });
                break;
            }
            case kNodeImageInput:
            {
                uint32_t graphInput = node.params[0].input;
                int32_t slot = m_Handle.slots[m_GraphIndex][graphInput];
                InputImageDesc* image = slot >= 0 ? m_Handle.inputs[slot].image : nullptr;
                const RenderCallbacks& callbacks = m_Handle.context->callbacks;
                // Called on the thread running the computation, before any pixel work, so the
                // callback may fill in the description that is examined next.
                if (image != nullptr && callbacks.inputImage != nullptr)
                    callbacks.inputImage(&m_Handle, uint32_t(slot), image, callbacks.user);
                // Tested after the callback, since it may set these fields. An image that fails
                // gives opaque black instead of an error.
                bool usable = image != nullptr && image->pixels != nullptr && image->width > 0 && image->height > 0 && image->format == kFormatRGBA8
                    && image->rowBytes >= image->width * 4;
                perPixel([&](int, int, float u, float v, float* t) {
                    if (!usable)
                    {
                        Gray(t, 0.0f);
                        return;
                    }
                    // Nearest texel, without filtering. The limit guards against the float product
                    // rounding up to the full width.
                    uint32_t ix = std::min(image->width - 1, uint32_t(u * image->width));
                    uint32_t iy = std::min(image->height - 1, uint32_t(v * image->height));
                    // Rows are stepped by rowBytes, so padded rows are read correctly.
                    const uint8_t* texel = static_cast<const uint8_t*>(image->pixels) + size_t(iy) * image->rowBytes + ix * 4;
                    for (int k = 0; k < 4; ++k)
                        t[k] = texel[k] / 255.0f;
                });
                break;
            }
            default:
                return kErrorData;
        }
        return kOK;
    }

    // Counts levels down to 1 by 1, halving each side until it reaches 1: 8 by 2 goes through 4 by
    // 1 and 2 by 1, four levels in all.
    int FullChain(int width, int height)
    {
        int levels = 1;
        while (width > 1 || height > 1)
        {
            width = std::max(1, width / 2);
            height = std::max(1, height / 2);
            ++levels;
        }
        return levels;
    }

    // Writes level 0 from `texel` and box-filters the rest of the chain.
    uint32_t Deliver(Handle& handle, uint32_t outputId, int width, int height, int mipmaps, const std::function<void(int, int, uint8_t*)>& texel)
    {
        int levels = mipmaps == 0 ? FullChain(width, height) : std::min(mipmaps, FullChain(width, height));
        size_t bytes = 0;
        // All levels share one block: a full 4 by 4 chain takes 64 + 16 + 4 = 84 bytes.
        for (int l = 0, w = width, h = height; l < levels; ++l, w = std::max(1, w / 2), h = std::max(1, h / 2))
            bytes += size_t(w) * h * 4;
        const RenderCallbacks& callbacks = handle.context->callbacks;
        uint8_t* pixels = static_cast<uint8_t*>(callbacks.allocate(bytes, 16, callbacks.user));
        if (pixels == nullptr)
            return kErrorMemory;
        // Level 0 has to be finished before the loop below, which builds each level from the bytes
        // of the one before.
        ParallelRows(handle.threads, height, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < width; ++x)
                    texel(x, y, pixels + (size_t(y) * width + x) * 4);
        });
        uint8_t* level = pixels;
        for (int l = 1, w = width, h = height; l < levels; ++l)
        {
            int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
            uint8_t* next = level + size_t(w) * h * 4;
            for (int y = 0; y < nh; ++y)
                for (int x = 0; x < nw; ++x)
                    for (int k = 0; k < 4; ++k)
                    {
                        // Once a side is down to one texel there is no second one to read, so the
                        // first is counted twice.
                        int x1 = std::min(w - 1, 2 * x + 1), y1 = std::min(h - 1, 2 * y + 1);
                        int sum = level[(size_t(2 * y) * w + 2 * x) * 4 + k] + level[(size_t(2 * y) * w + x1) * 4 + k]
                            + level[(size_t(y1) * w + 2 * x) * 4 + k] + level[(size_t(y1) * w + x1) * 4 + k];
                        // Adding 2 rounds to nearest: 0, 0, 0 and 255 average to 64 rather than
                        // 63.
                        next[(size_t(y) * nw + x) * 4 + k] = uint8_t((sum + 2) / 4);
                    }
            level = next;
            w = nw;
            h = nh;
        }
        GeneratedTexture result;
        result.pixels = pixels;
        result.width = uint16_t(width);
        result.height = uint16_t(height);
        result.mipCount = uint8_t(mipmaps == 0 ? 0 : levels);
        // From the output callback on, the receiver owns the pixels. Without a callback nobody
        // would free them, so they are released here.
        if (callbacks.output != nullptr)
            callbacks.output(&handle, outputId, result, callbacks.user);
        else
            callbacks.release(pixels, callbacks.user);
        return kOK;
    }

    const GraphOutput* FindBase(const Graph& graph, uint32_t id)
    {
        for (const GraphOutput& output : graph.outputs)
            if (output.id == id)
                return &output;
        return nullptr;
    }

    const ShuffledOutput* FindShuffled(const Graph& graph, uint32_t id)
    {
        for (const ShuffledOutput& output : graph.shuffled)
            if (output.id == id)
                return &output;
        return nullptr;
    }

    // An empty selection in the graph stands for all its outputs; otherwise the linker's list
    // decides.
    bool Renderable(const Graph& graph, uint32_t id)
    {
        if (!graph.selected.empty())
            return std::find(graph.selected.begin(), graph.selected.end(), id) != graph.selected.end();
        return FindBase(graph, id) != nullptr || FindShuffled(graph, id) != nullptr;
    }

    // Renders the given outputs of one graph, then adds the images it used to kept. An error stops
    // at once: outputs already handed over stay with the receiver, and nothing from this graph is
    // kept.
    uint32_t RenderGraph(Handle& handle, uint32_t g, const std::vector<uint32_t>& ids, std::map<uint64_t, ImageRef>& kept)
    {
        const Graph& graph = handle.linked.graphs[g];
        const GraphInput* size = FindInput(graph, "$outputsize");
        int32_t log2[2];
        for (int k = 0; k < 2; ++k)
        {
            // The position of $outputsize in the graph's input list leads through slots to its
            // pushed value.
            uint32_t index = uint32_t(size - graph.inputs.data());
            log2[k] = size->constant ? size->constantValue[k] : handle.inputs[handle.slots[g][index]].ints[k];
            // Checked before the shift below; the limit also keeps the sizes within the 16-bit
            // fields of the result.
            if (log2[k] < 0 || log2[k] > kMaxOutputLog2)
                return kErrorValue;
        }
        int width = 1 << log2[0], height = 1 << log2[1];
        Evaluation evaluation(handle, g, width, height);
        for (uint32_t id : ids)
        {
            if (const GraphOutput* base = FindBase(graph, id))
            {
                ImageRef image;
                if (uint32_t code = evaluation.Node(base->node, image))
                    return code;
                // Base outputs are delivered with a single level; chains are made for shuffled
                // ones.
                uint32_t code = Deliver(handle, id, width, height, 1, [&](int x, int y, uint8_t* out) {
                    const float* t = image->At(x, y);
                    for (int k = 0; k < 4; ++k)
                        out[k] = ToByte(t[k]);
                });
                if (code != kOK)
                    return code;
                continue;
            }
            const ShuffledOutput* shuffled = FindShuffled(graph, id);
            ImageRef sources[4];
            for (int c = 0; c < 4; ++c)
                if (uint32_t code = evaluation.Node(FindBase(graph, shuffled->channels[c].source)->node, sources[c]))
                    return code;
            uint32_t code = Deliver(handle, id, width, height, shuffled->mipmaps, [&](int x, int y, uint8_t* out) {
                for (int c = 0; c < 4; ++c)
                {
                    const ShuffleChannel& channel = shuffled->channels[c];
                    float v = sources[c]->At(x, y)[channel.channel];
                    // The range is applied before rounding to a byte. Low 1 with high 0 inverts:
                    // 0.25 becomes 0.75 and is stored as 191.
                    out[c] = ToByte(shuffled->useRanges ? channel.low + (channel.high - channel.low) * v : v);
                }
            });
            if (code != kOK)
                return code;
        }
        std::vector<uint64_t> keys = evaluation.UsedKeys();
        for (size_t n = 0; n < keys.size(); ++n)
        {
            ImageRef image;
            // A key of 0 marks a node that was not needed. The others already have their image, so
            // Node returns it without computing. Image inputs are left out, as their keys never
            // come up again.
            if (keys[n] != 0 && graph.nodes[n].kind != kNodeImageInput && evaluation.Node(uint32_t(n), image) == kOK)
                kept[keys[n]] = image;
        }
        return kOK;
    }
}

uint32_t CreateContext(RenderContext** out, const RenderCallbacks& callbacks)
{
    // Memory callbacks are required because delivery calls them unchecked; output, inputImage and
    // log may be null.
    if (out == nullptr || callbacks.allocate == nullptr || callbacks.release == nullptr)
        return kErrorArgument;
    *out = new RenderContext{ callbacks };
    return kOK;
}

void ReleaseContext(RenderContext* context)
{
    delete context;
}

uint32_t CreateHandle(Handle** out, RenderContext* context, const void* linkedData, size_t size)
{
    if (out == nullptr || context == nullptr)
        return kErrorArgument;
    *out = nullptr;
    // Owned locally until everything has worked, so a refusal frees it and leaves the caller's
    // pointer null.
    auto handle = std::make_unique<Handle>();
    handle->context = context;
    if (uint32_t code = ReadLinkedData(linkedData, size, handle->linked, nullptr, &handle->lastError))
    {
        if (context->callbacks.log != nullptr)
            context->callbacks.log(("linked data refused: " + handle->lastError).c_str(), context->callbacks.user);
        return code;
    }
    // hardware_concurrency may answer 0 when it does not know, which must still give one thread.
    handle->threads = int(std::max(1u, std::min(32u, std::thread::hardware_concurrency())));
    // Gives the inputs of all graphs one running index, the one used by PushInput and
    // GetInputDesc. Fixed inputs get no index: if the second of three is fixed, the slots are 0,
    // -1 and 1.
    for (uint32_t g = 0; g < handle->linked.graphs.size(); ++g)
    {
        const Graph& graph = handle->linked.graphs[g];
        std::vector<int32_t> slots;
        for (uint32_t i = 0; i < graph.inputs.size(); ++i)
        {
            const GraphInput& input = graph.inputs[i];
            if (input.constant)
            {
                slots.push_back(-1);
                continue;
            }
            HandleInput value;
            value.graph = g;
            value.input = i;
            for (int k = 0; k < 4; ++k)
            {
                value.floats[k] = input.defaults[k];
                // The limit is the largest float below 2 to the power 31, so a large default
                // cannot overflow the cast.
                value.ints[k] = int32_t(std::max(-2147483520.0f, std::min(2147483520.0f, input.defaults[k])));
            }
            slots.push_back(int32_t(handle->inputs.size()));
            handle->inputs.push_back(value);
        }
        handle->slots.push_back(std::move(slots));
    }
    *out = handle.release();
    return kOK;
}

uint32_t ReleaseHandle(Handle* handle)
{
    if (handle == nullptr)
        return kErrorArgument;
    delete handle;
    return kOK;
}

uint32_t PushInput(Handle* handle, uint32_t flags, uint32_t index, int32_t type, const void* value)
{
    if (handle == nullptr)
        return kErrorArgument;
    if (index >= handle->inputs.size())
        return kErrorNotFound;
    HandleInput& input = handle->inputs[index];
    const GraphInput& desc = handle->linked.graphs[input.graph].inputs[input.input];
    if (type != desc.type)
        return kErrorType;
    // A hint is checked for index and type but stores nothing, and its value may be null.
    if (flags == kPushHint)
        return kOK;
    if (flags != kPushValue || value == nullptr)
        return kErrorArgument;
    if (desc.type == kInputImage)
    {
        input.image = static_cast<InputImageDesc*>(const_cast<void*>(value));
        return kOK;
    }
    int count = ComponentCount(desc.type);
    if (IsIntegerType(desc.type))
    {
        std::memcpy(input.ints, value, size_t(count) * 4);
        return kOK;
    }
    // Goes through a local copy so that a non-finite component refuses the whole push and leaves
    // the previous value in place.
    float floats[4];
    std::memcpy(floats, value, size_t(count) * 4);
    for (int k = 0; k < count; ++k)
        if (!std::isfinite(floats[k]))
            return kErrorValue;
    std::copy(floats, floats + count, input.floats);
    return kOK;
}

uint32_t PushOutputs(Handle* handle, uint32_t flags, const uint32_t* ids, uint32_t count)
{
    if (handle == nullptr || (ids == nullptr && count != 0))
        return kErrorArgument;
    if (flags != kPushOutputs && flags != kPushOutputsHint)
        return kErrorArgument;
    // All identifiers are checked before one is stored, so a refused call adds nothing. A hint
    // ends after this check.
    for (uint32_t i = 0; i < count; ++i)
    {
        bool found = false;
        for (const Graph& graph : handle->linked.graphs)
            found = found || Renderable(graph, ids[i]);
        if (!found)
            return kErrorNotFound;
    }
    if (flags == kPushOutputs)
        for (uint32_t i = 0; i < count; ++i)
            if (std::find(handle->pushedOutputs.begin(), handle->pushedOutputs.end(), ids[i]) == handle->pushedOutputs.end())
                handle->pushedOutputs.push_back(ids[i]);
    return kOK;
}

uint32_t Start(Handle* handle, uint32_t flags)
{
    if (handle == nullptr || flags != 0)
        return kErrorArgument;
    // Collected apart from the handle's cache, which is still being read while the graphs are
    // computed.
    std::map<uint64_t, ImageRef> kept;
    uint32_t result = kOK;
    for (uint32_t g = 0; g < handle->linked.graphs.size() && result == kOK; ++g)
    {
        std::vector<uint32_t> ids;
        for (uint32_t id : handle->pushedOutputs)
            if (Renderable(handle->linked.graphs[g], id))
                ids.push_back(id);
        if (ids.empty())
            continue;
        Log(*handle, "compute " + handle->linked.graphs[g].prototype + " outputs " + std::to_string(ids.size()));
        result = RenderGraph(*handle, g, ids, kept);
    }
    // Cleared after a failure too, so the caller has to push its outputs again before retrying.
    handle->pushedOutputs.clear();
    // Keep what this computation used, as far as the budget allows.
    handle->cache.clear();
    size_t bytes = 0;
    for (auto& entry : kept)
    {
        bytes += entry.second->Bytes();
        // Entries come in key order, and the first one over the budget ends the copying.
        if (handle->budget != 0 && bytes > handle->budget)
            break;
        handle->cache.insert(entry);
    }
    if (result != kOK)
        Log(*handle, "computation refused, code " + std::to_string(result));
    return result;
}

uint32_t EndComputation(Handle* handle)
{
    if (handle == nullptr)
        return kErrorArgument;
    // Start has finished its work by the time it returns, so there is nothing to wait for; this
    // only forgets outputs that were pushed and not started.
    handle->pushedOutputs.clear();
    return kOK;
}

uint32_t SwitchHardwareResources(Handle* handle, uint32_t flags, const HardwareResources* resources)
{
    if (handle == nullptr || resources == nullptr || flags != 0)
        return kErrorArgument;
    int used = 0;
    for (uint8_t core : resources->cores)
    {
        // An unknown core value refuses the call before anything on the handle changes.
        if (core != kCoreUse && core != kCoreIdle)
            return kErrorArgument;
        used += core == kCoreUse ? 1 : 0;
    }
    int available = int(std::max(1u, std::thread::hardware_concurrency()));
    // With all cores idle, one thread still remains: the caller's.
    handle->threads = std::max(1, std::min(used, available));
    handle->budget = resources->memoryBudget;
    // Kept images count against the new budget at once.
    size_t bytes = 0;
    for (auto entry = handle->cache.begin(); entry != handle->cache.end();)
    {
        bytes += entry->second->Bytes();
        // A dropped image stays in the sum, so once the budget is passed all later entries go as
        // well, the same cut Start makes.
        entry = handle->budget != 0 && bytes > handle->budget ? handle->cache.erase(entry) : std::next(entry);
    }
    return kOK;
}

uint32_t GetInputDesc(Handle* handle, uint32_t index, InputDesc* out)
{
    if (handle == nullptr || out == nullptr)
        return kErrorArgument;
    if (index >= handle->inputs.size())
        return kErrorNotFound;
    const HandleInput& input = handle->inputs[index];
    const Graph& graph = handle->linked.graphs[input.graph];
    out->identifier = graph.inputs[input.input].id;
    out->type = graph.inputs[input.input].type;
    // Both strings point into the handle's linked package and are valid until the handle is
    // released.
    out->name = graph.inputs[input.input].name.c_str();
    out->prototype = graph.prototype.c_str();
    return kOK;
}
}
