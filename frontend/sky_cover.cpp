#include "frontend/sky_cover.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace nf::frontend {

namespace {

// How far inside, in pixels, a pixel centre must lie from the sides and from the top and
// bottom of what covers it: room for the rasteriser's snapping of vertices to its
// sub-pixel grid and for rounding here.
constexpr float margin_across = 0.25f, margin_along = 0.25f;
// Faces that meet along one edge (a wall standing at the ground's rim) leave no pixel
// between them, as the rasteriser fills shared edges without a gap, yet their spans
// meet only up to rounding.
constexpr float seam = 0.05f;

// A convex outline in window pixels, kept as its edges that are not level (a line
// across it meets two of them, or a vertex where two meet) and its vertical extent.
struct Outline {
    struct Edge {
        float y0, y1;  // y0 < y1
        float x0, dxdy;
    };
    std::vector<Edge> edges;
    float y_min = 0.0f, y_max = 0.0f;
};

glm::vec2 to_window(const glm::vec4& clip, glm::vec2 size) {
    return {(clip.x / clip.w * 0.5f + 0.5f) * size.x, (clip.y / clip.w * 0.5f + 0.5f) * size.y};
}

// Where the rasteriser keeps geometry: between the near and far planes, in front of the eye.
bool in_depth_range(const glm::vec4& c) { return c.w > 1e-6f && c.z + c.w > 1e-5f * c.w && c.w - c.z > 1e-5f * c.w; }

// The part of a clip-space polygon where d >= 0.
template <class D>
void clip_polygon(std::vector<glm::vec4>& poly, std::vector<glm::vec4>& scratch, D d) {
    scratch.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const glm::vec4& a = poly[i];
        const glm::vec4& b = poly[(i + 1) % poly.size()];
        const float da = d(a), db = d(b);
        if (da >= 0.0f) scratch.push_back(a);
        if ((da >= 0.0f) != (db >= 0.0f)) scratch.push_back(a + (b - a) * (da / (da - db)));
    }
    poly.swap(scratch);
}

float cross(glm::vec2 o, glm::vec2 a, glm::vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Convex hull (Andrew's monotone chain): a box seen from outside covers exactly the hull
// of its corners, as its faces turned to the eye tile that outline.
std::vector<glm::vec2> hull(std::array<glm::vec2, 8> p) {
    std::sort(p.begin(), p.end(), [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<glm::vec2> h(16);
    std::size_t k = 0;
    for (const glm::vec2& q : p) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], q) <= 0.0f) --k;
        h[k++] = q;
    }
    for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(h[k - 2], h[k - 1], p[i]) <= 0.0f) --k;
        h[k++] = p[i];
    }
    h.resize(k > 1 ? k - 1 : k);
    return h;
}

// The x extent of a convex outline along the horizontal line at y; false if it misses.
bool span_at(const Outline& o, float y, float& lo, float& hi) {
    lo = std::numeric_limits<float>::max();
    hi = std::numeric_limits<float>::lowest();
    for (const Outline::Edge& e : o.edges) {
        if (y < e.y0 || y > e.y1) continue;
        const float x = e.x0 + (y - e.y0) * e.dxdy;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    return lo < hi;
}

void add_outline(std::vector<Outline>& out, const std::vector<glm::vec2>& points) {
    if (points.size() < 3) return;
    Outline o;
    o.y_min = o.y_max = points[0].y;
    for (std::size_t i = 0; i < points.size(); ++i) {
        glm::vec2 a = points[i], b = points[(i + 1) % points.size()];
        o.y_min = std::min(o.y_min, a.y);
        o.y_max = std::max(o.y_max, a.y);
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        o.edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)});
    }
    out.push_back(std::move(o));
}

}  // namespace

RowSpan sky_rows(const std::vector<SkyOccluder>& occluders, const glm::mat4& view_proj, glm::vec3 eye,
                 glm::ivec2 drawable) {
    const glm::vec2 size(drawable);
    std::vector<Outline> outlines;
    std::vector<glm::vec4> poly, scratch;
    // One flat face, drawn only from the side its outward normal faces, as culling does;
    // cut where the near and far planes cut it, as the rasteriser does.
    const auto add_face = [&](const glm::mat4& to_clip, const SkyOccluder& o, const glm::vec3 (&corner)[4],
                              glm::vec3 outward) {
        const glm::vec3 on_face(o.world * glm::vec4(corner[0], 1.0f));
        if (glm::dot(o.normal * outward, eye - on_face) <= 0.0f) return;
        poly.clear();
        for (const glm::vec3& c : corner) poly.push_back(to_clip * glm::vec4(c, 1.0f));
        clip_polygon(poly, scratch, [](const glm::vec4& c) { return c.z + c.w; });
        clip_polygon(poly, scratch, [](const glm::vec4& c) { return c.w - c.z; });
        clip_polygon(poly, scratch, [](const glm::vec4& c) { return c.w - 1e-6f; });
        std::vector<glm::vec2> points;
        for (const glm::vec4& c : poly) points.push_back(to_window(c, size));
        add_outline(outlines, points);
    };
    for (const SkyOccluder& o : occluders) {
        const glm::mat4 to_clip = view_proj * o.world;
        const glm::vec3 lo = o.lo, hi = o.hi;
        if (!o.box) {
            add_face(to_clip, o, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},
                     {0.0f, 1.0f, 0.0f});
            continue;
        }
        std::array<glm::vec2, 8> corners;
        bool whole = true;
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 local(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
            const glm::vec4 c = to_clip * glm::vec4(local, 1.0f);
            whole = whole && in_depth_range(c);
            corners[static_cast<std::size_t>(i)] = to_window(c, size);
        }
        if (whole) {
            add_outline(outlines, hull(corners));
            continue;
        }
        // Cut by the near or far plane, the box shows only its faces turned to the eye,
        // each cut, with a hole where the cut falls: each face counts on its own.
        add_face(to_clip, o, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}}, {-1, 0, 0});
        add_face(to_clip, o, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}}, {1, 0, 0});
        add_face(to_clip, o, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}, {0, -1, 0});
        add_face(to_clip, o, {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, {0, 1, 0});
        add_face(to_clip, o, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}}, {0, 0, -1});
        add_face(to_clip, o, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}, {0, 0, 1});
    }

    RowSpan rows{0, drawable.y - 1};
    if (outlines.empty()) return rows;
    std::vector<std::pair<float, float>> spans;
    int whole = -1;  // the outline that covered the last row from side to side, if one did
    const auto covered = [&](int row) {
        const float y = static_cast<float>(row) + 0.5f;
        // Every pixel centre, 0.5 to width − 0.5, inside spans that overlap or meet;
        // most rows lie inside one outline (the ground's) from side to side.
        const float from = 0.5f - margin_across, to = size.x - 0.5f + margin_across;
        const auto span = [&](const Outline& o, float& lo, float& hi) {
            return y - margin_along >= o.y_min && y + margin_along <= o.y_max && span_at(o, y, lo, hi);
        };
        float lo, hi;
        if (whole >= 0 && span(outlines[static_cast<std::size_t>(whole)], lo, hi) && lo <= from && hi >= to) return true;
        spans.clear();
        for (std::size_t i = 0; i < outlines.size(); ++i) {
            if (!span(outlines[i], lo, hi)) continue;
            if (lo <= from && hi >= to) {
                whole = static_cast<int>(i);  // likely to cover the next row too
                return true;
            }
            spans.emplace_back(lo, hi);
        }
        if (spans.size() > 1) std::sort(spans.begin(), spans.end());
        float reach = from;
        for (const auto& [left, right] : spans) {
            if (left > reach + seam) break;
            reach = std::max(reach, right);
        }
        return reach >= to;
    };
    while (rows.first <= rows.last && covered(rows.first)) ++rows.first;
    while (rows.last >= rows.first && covered(rows.last)) --rows.last;
    return rows;
}

}  // namespace nf::frontend
