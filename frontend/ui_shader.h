/*
 * Turns each UI quad into antialiased pixels: the vertex stage places the corners and hands the
 * shape data on, and the fragment stage measures a signed distance, negative inside the shape, and
 * turns it into coverage. For boxes and icons, cov() ramps over one pixel, so a distance of 0
 * gives 0.5 and a quarter pixel inside gives 0.75. layer() stacks colours back to front with alpha
 * premultiplied, so blending must expect premultiplied output. Icons scale by the shorter half
 * side: a 40 by 60 quad gives g_px 20, and p spans -1 to 1 by -1.5 to 1.5, with y flipped to point
 * up.
 */
#pragma once
// Shader sources of the UI batch. The fragment source builds one program per way of
// drawing (UI_MODE: 0 box (rect, rounded, pill) with outline and a top-lit gradient, 1
// soft shadow, 2 glyph from the distance atlas, 3 flat rect, 4 icon) and, for icons, one
// per icon (ICON_ID). A software rasteriser runs every branch of a shader for every
// pixel, so one shader holding all of them would cost all of them everywhere, and a
// full-screen quad pays for the most expensive one. Icon ids follow icon_names() in
// ui_renderer.cpp.

namespace nf::frontend::ui_shader {

// Maps window pixels, with y running down from the top left, to clip space, where y runs up: for a
// u_screen of 800 by 600, (0, 0) becomes (-1, 1) and (800, 600) becomes (1, -1). Both parts of
// u_screen must be nonzero because they divide. Only v_local is interpolated; the flat outputs
// come from one vertex of each triangle, so all corners of a quad must carry the same half size,
// params and colours. The locations must match the vertex attribute setup, and the outputs must
// keep the names, types and flat qualifiers of the fragment stage's inputs.
inline const char* vertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec2 a_half;
layout(location = 3) in vec4 a_params;
layout(location = 4) in vec4 a_color;
layout(location = 5) in vec4 a_color2;
uniform vec2 u_screen;
out vec2 v_local;
flat out vec2 v_half;
flat out vec4 v_params;
flat out vec4 v_color;
flat out vec4 v_color2;
void main() {
    v_local = a_local;
    v_half = a_half;
    v_params = a_params;
    v_color = a_color;
    v_color2 = a_color2;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// After glsl::sdf_coverage (gl_program.h).
inline const char* fragment = R"(
in vec2 v_local;
flat in vec2 v_half;
flat in vec4 v_params;
flat in vec4 v_color;
flat in vec4 v_color2;
uniform sampler2D u_atlas;
out vec4 o_color;

float g_px = 1.0;  // pixels per icon unit

float cov(float d) { return clamp(0.5 - d * g_px, 0.0, 1.0); }
vec4 layer(vec4 acc, vec3 c, float a) { return acc * (1.0 - a) + vec4(c * a, a); }

float sd_round_box(vec2 p, vec2 b, float r) {
    r = min(r, min(b.x, b.y));
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float sd_segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sd_triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float sd_trapezoid(vec2 p, float r1, float r2, float he) {
    vec2 k1 = vec2(r2, he);
    vec2 k2 = vec2(r2 - r1, 2.0 * he);
    p.x = abs(p.x);
    vec2 ca = vec2(p.x - min(p.x, (p.y < 0.0) ? r1 : r2), abs(p.y) - he);
    vec2 cb = p - k1 + k2 * clamp(dot(k1 - p, k2) / dot(k2, k2), 0.0, 1.0);
    float s = (cb.x < 0.0 && ca.y < 0.0) ? -1.0 : 1.0;
    return s * sqrt(min(dot(ca, ca), dot(cb, cb)));
}
float sd_star5(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float sd_heart(vec2 p) {
    p.x = abs(p.x);
    if (p.y + p.x > 1.0) return length(p - vec2(0.25, 0.75)) - 0.35355339;
    vec2 a = p - vec2(0.0, 1.0);
    vec2 b = p - 0.5 * max(p.x + p.y, 0.0);
    return sqrt(min(dot(a, a), dot(b, b))) * sign(p.x - p.y);
}
// Negative inside the wedge of half-angle a around +x.
float wedge(vec2 q, float a) { return abs(q.y) * cos(a) - q.x * sin(a); }
vec2 rot(vec2 p, float a) { float c = cos(a), s = sin(a); return vec2(c * p.x + s * p.y, -s * p.x + c * p.y); }

float speaker(vec2 p) {
    float box = sd_round_box(p - vec2(-0.56, 0.0), vec2(0.16, 0.22), 0.05);
    float cone = sd_trapezoid(vec2(p.y, p.x + 0.2), 0.22, 0.58, 0.24);
    return min(box, cone);
}

vec4 icon(vec2 p) {
    vec4 acc = vec4(0.0);
    const vec3 white = vec3(1.0);
#if ICON_ID == 0  // coin
        vec3 gold = vec3(1.0, 0.8, 0.18), dark = vec3(0.86, 0.52, 0.04);
        acc = layer(acc, dark, cov(length(p) - 0.95));
        acc = layer(acc, gold, cov(length(p) - 0.78));
        acc = layer(acc, dark, cov(abs(length(p) - 0.58) - 0.045));
        acc = layer(acc, dark, cov(sd_segment(p, vec2(0.0, -0.3), vec2(0.0, 0.3)) - 0.1));
        acc = layer(acc, white, 0.5 * cov(length((p - vec2(-0.36, 0.42)) * vec2(1.0, 1.7)) - 0.15));
#elif ICON_ID == 1  // lock
        float ring = max(abs(length(p - vec2(0.0, 0.12)) - 0.36) - 0.1, -(p.y - 0.12));
        float legs = min(sd_segment(p, vec2(-0.36, 0.12), vec2(-0.36, -0.1)), sd_segment(p, vec2(0.36, 0.12), vec2(0.36, -0.1))) - 0.1;
        acc = layer(acc, vec3(0.8, 0.82, 0.88), cov(min(ring, legs)));
        acc = layer(acc, vec3(1.0, 0.76, 0.2), cov(sd_round_box(p - vec2(0.0, -0.4), vec2(0.62, 0.46), 0.14)));
        float hole = min(length(p - vec2(0.0, -0.3)) - 0.12, sd_segment(p, vec2(0.0, -0.32), vec2(0.0, -0.6)) - 0.06);
        acc = layer(acc, vec3(0.45, 0.28, 0.05), cov(hole));
#elif ICON_ID == 2  // check
        acc = layer(acc, vec3(0.27, 0.8, 0.36), cov(length(p) - 0.95));
        float mark = min(sd_segment(p, vec2(-0.5, 0.02), vec2(-0.14, -0.36)), sd_segment(p, vec2(-0.14, -0.36), vec2(0.52, 0.36))) - 0.12;
        acc = layer(acc, white, cov(mark));
#elif ICON_ID == 3  // play
        acc = layer(acc, white, cov(sd_triangle(p, vec2(-0.42, 0.62), vec2(-0.42, -0.62), vec2(0.64, 0.0)) - 0.07));
#elif ICON_ID == 4  // cart
        float basket = sd_trapezoid(vec2(p.x - 0.1, p.y - 0.08) * vec2(1.0, -1.0), 0.58, 0.42, 0.3) - 0.03;
        float handle = sd_segment(p, vec2(-0.5, 0.38), vec2(-0.86, 0.5)) - 0.07;
        float wheels = min(length(p - vec2(-0.18, -0.52)), length(p - vec2(0.4, -0.52))) - 0.13;
        acc = layer(acc, white, cov(min(min(basket, handle), wheels)));
#elif ICON_ID == 5 || ICON_ID == 6  // sound_on, sound_off
        acc = layer(acc, white, cov(speaker(p)));
#if ICON_ID == 5
        vec2 q = p - vec2(0.05, 0.0);
        float arcs = min(abs(length(q) - 0.42), abs(length(q) - 0.72)) - 0.07;
        acc = layer(acc, white, cov(max(arcs, wedge(q, 0.75))));
#else
        float x = min(sd_segment(p, vec2(0.32, -0.24), vec2(0.8, 0.24)), sd_segment(p, vec2(0.32, 0.24), vec2(0.8, -0.24))) - 0.08;
        acc = layer(acc, white, cov(x));
#endif
#elif ICON_ID == 7  // star
        float d = sd_star5(p - vec2(0.0, -0.06), 0.95, 0.5);
        acc = layer(acc, vec3(0.9, 0.55, 0.05), cov(d));
        acc = layer(acc, vec3(1.0, 0.84, 0.18), cov(d + 0.1));
#elif ICON_ID == 8  // retry
        float ring = abs(length(p) - 0.55) - 0.14;
        float gap = wedge(rot(p, 1.05), 0.45);
        acc = layer(acc, white, cov(max(ring, -gap)));
        float a = 1.05 - 0.45;
        vec2 n = vec2(cos(a), sin(a)), t = vec2(-n.y, n.x);
        vec2 c = n * 0.55;
        acc = layer(acc, white, cov(sd_triangle(p, c + n * 0.32 - t * 0.04, c - n * 0.32 - t * 0.04, c + t * 0.34) - 0.03));
#elif ICON_ID == 9 || ICON_ID == 17 || ICON_ID == 19  // next, back, go (straight ahead: up)
        vec2 q = ICON_ID == 17 ? vec2(-p.x, p.y) : ICON_ID == 19 ? vec2(p.y, -p.x) : p;
        float shaft = sd_segment(q, vec2(-0.62, 0.0), vec2(0.15, 0.0)) - 0.14;
        float head = sd_triangle(q, vec2(0.02, 0.52), vec2(0.02, -0.52), vec2(0.7, 0.0)) - 0.05;
        acc = layer(acc, white, cov(min(shaft, head)));
#elif ICON_ID == 10  // hair
        vec3 hair = vec3(0.52, 0.3, 0.13), skin = vec3(1.0, 0.82, 0.68);
        float back = max(length(p - vec2(0.0, 0.04)) - 0.78, -(p.y + 0.55));
        acc = layer(acc, hair, cov(back));
        acc = layer(acc, skin, cov(length(p - vec2(0.0, -0.18)) - 0.52));
        float fringe = length(rot(p - vec2(0.08, 0.2), -0.25) * vec2(1.0, 2.3)) - 0.5;
        acc = layer(acc, hair, cov(max(fringe, length(p - vec2(0.0, 0.04)) - 0.78)));
        float eyes = min(length(p - vec2(-0.19, -0.22)), length(p - vec2(0.19, -0.22))) - 0.06;
        acc = layer(acc, vec3(0.2, 0.12, 0.08), cov(eyes));
#elif ICON_ID == 11  // ad
        acc = layer(acc, vec3(1.0, 0.78, 0.15), cov(sd_round_box(p - vec2(0.0, 0.06), vec2(0.92, 0.62), 0.18)));
        acc = layer(acc, white, cov(sd_triangle(p, vec2(-0.2, 0.38), vec2(-0.2, -0.26), vec2(0.34, 0.06)) - 0.05));
        acc = layer(acc, vec3(1.0, 0.78, 0.15), cov(sd_round_box(p - vec2(0.0, -0.74), vec2(0.34, 0.06), 0.06)));
#elif ICON_ID == 12  // close
        float x = min(sd_segment(p, vec2(-0.5, -0.5), vec2(0.5, 0.5)), sd_segment(p, vec2(-0.5, 0.5), vec2(0.5, -0.5))) - 0.15;
        acc = layer(acc, white, cov(x));
#elif ICON_ID == 13  // pause
        float bars = min(sd_round_box(p - vec2(-0.3, 0.0), vec2(0.15, 0.6), 0.06), sd_round_box(p - vec2(0.3, 0.0), vec2(0.15, 0.6), 0.06));
        acc = layer(acc, white, cov(bars));
#elif ICON_ID == 14  // home
        float roof = sd_triangle(p, vec2(-0.82, 0.08), vec2(0.82, 0.08), vec2(0.0, 0.82)) - 0.04;
        float body = max(sd_round_box(p - vec2(0.0, -0.36), vec2(0.56, 0.46), 0.05), -sd_round_box(p - vec2(0.0, -0.56), vec2(0.16, 0.3), 0.04));
        acc = layer(acc, white, cov(min(roof, body)));
#elif ICON_ID == 15  // heart
        float d = sd_heart((p + vec2(0.0, 0.86)) / 1.72) * 1.72;
        acc = layer(acc, vec3(0.95, 0.25, 0.36), cov(d));
        acc = layer(acc, white, 0.45 * cov(length((p - vec2(-0.42, 0.32)) * vec2(1.0, 1.5)) - 0.13));
#elif ICON_ID == 16  // settings
        float r = length(p);
        float a = atan(p.y, p.x);
        float gear = r - (0.68 + 0.17 * smoothstep(-0.25, 0.25, cos(a * 8.0)));
        acc = layer(acc, vec3(0.92, 0.93, 0.96), cov(max(gear * 0.8, -(r - 0.28))));
#elif ICON_ID == 18  // hand (stop): an open palm, fingers up, thumb out
        float palm = sd_round_box(p - vec2(0.04, -0.3), vec2(0.42, 0.4), 0.16);
        float fingers = min(min(sd_segment(p, vec2(-0.3, -0.05), vec2(-0.3, 0.62)), sd_segment(p, vec2(-0.08, -0.05), vec2(-0.08, 0.8))),
                            min(sd_segment(p, vec2(0.15, -0.05), vec2(0.15, 0.76)), sd_segment(p, vec2(0.37, -0.05), vec2(0.37, 0.56)))) - 0.1;
        float thumb = sd_segment(p, vec2(-0.34, -0.42), vec2(-0.72, 0.02)) - 0.11;
        acc = layer(acc, white, cov(min(min(palm, fingers), thumb)));
#else
        acc = layer(acc, white, cov(sd_round_box(p, vec2(0.9), 0.2)));
#endif
    return acc;
}

void main() {
    vec4 c;
#if UI_MODE == 0
    float d = sd_round_box(v_local, v_half, v_params.x);
    float shade = 1.0 + v_params.w * clamp(-v_local.y / max(v_half.y, 1.0), -1.0, 1.0) * 0.5;
    vec3 fill = clamp(v_color.rgb * shade, 0.0, 1.0);
    if (v_params.y > 0.0) {
        c = layer(vec4(0.0), v_color2.rgb, v_color2.a * cov(d));
        c = layer(c, fill, v_color.a * cov(d + v_params.y));
    } else {
        c = layer(vec4(0.0), fill, v_color.a * cov(d));
    }
#elif UI_MODE == 1
    float blur = max(v_params.y, 1.0);
    float d = sd_round_box(v_local, v_half, v_params.x);
    c = layer(vec4(0.0), v_color.rgb, v_color.a * (1.0 - smoothstep(-blur, blur, d)));
#elif UI_MODE == 2
    float d = texture(u_atlas, v_local).r;
    c = layer(vec4(0.0), v_color.rgb, v_color.a * sdf_coverage(d, v_params.x, v_params.y));
#elif UI_MODE == 3
    // A box whose edges fall on pixel boundaries (or off screen) covers its quad whole:
    // only the gradient is left of the box's work.
    float shade = 1.0 + v_params.w * clamp(-v_local.y / max(v_half.y, 1.0), -1.0, 1.0) * 0.5;
    c = vec4(clamp(v_color.rgb * shade, 0.0, 1.0) * v_color.a, v_color.a);
#else
    g_px = min(v_half.x, v_half.y);
    vec2 p = v_local / g_px;
    c = icon(vec2(p.x, -p.y));
    c = vec4(c.rgb * v_color.rgb * v_color.a, c.a * v_color.a);
#endif
    o_color = c;  // premultiplied
}
)";

}  // namespace nf::frontend::ui_shader
