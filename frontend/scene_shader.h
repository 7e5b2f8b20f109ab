#pragma once
// Shader sources of the scene renderer, one vertex and fragment pair per program, kept
// apart so the renderer's C++ reads without the GLSL in between.

namespace nf::frontend::scene_shader {

// Lighting runs per vertex (Gouraud), which suits low-poly shapes and keeps the pixel
// work of a software rasteriser down to a fog blend. Fog is by view depth, which is
// affine in the world position, so the interpolated factor is exact per pixel even
// across the ground's few large triangles; only its clamp runs per pixel. Every varying
// costs a software rasteriser per pixel, hence one colour, one fog value and alpha.
// The same rasteriser shades vertices on the calling thread, where the light loop is
// most of the frame's vertex work: the program is built per light count (LIGHTS, so the
// loop unrolls with no test) and the highlight's power is a few products, not an
// exponential.
// Each object's data (SceneRenderer::Instance) comes as instanced attributes, or, with
// COPIES (see scene_renderer.h), from a uniform block: the vertex count of one copy of
// the mesh, then nine vectors per object, OBJECTS of them at most, the object being the
// copy the vertex belongs to.
inline const char* mesh_vs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
#ifdef COPIES
layout(std140) uniform Objects {
    vec4 u_objects[1 + OBJECTS * 9];
};
#else
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec3 i_normal0;
layout(location = 8) in vec3 i_normal1;
layout(location = 9) in vec3 i_normal2;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec4 i_emission;
#endif
uniform mat4 u_view_proj;
uniform vec3 u_eye;
uniform vec3 u_light_dir[LIGHTS];
uniform vec3 u_light_color[LIGHTS];
uniform vec3 u_ambient;
uniform vec3 u_sky_tint;
uniform vec3 u_ground_tint;
uniform vec2 u_fog;
out vec3 v_lit;
out float v_fog;
out float v_alpha;
void main() {
#ifdef COPIES
    int o = 1 + (gl_VertexID / int(u_objects[0].x)) * 9;
    vec4 i_model0 = u_objects[o], i_model1 = u_objects[o + 1], i_model2 = u_objects[o + 2], i_model3 = u_objects[o + 3];
    vec3 i_normal0 = u_objects[o + 4].xyz, i_normal1 = u_objects[o + 5].xyz, i_normal2 = u_objects[o + 6].xyz;
    vec4 i_color = u_objects[o + 7], i_emission = u_objects[o + 8];
#endif
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    vec4 color = a_color * i_color;
    v_alpha = color.a;
    vec3 lit;
    if (i_emission.w > 0.5) {
        lit = color.rgb + i_emission.rgb;
    } else {
        vec3 n = normalize(mat3(i_normal0, i_normal1, i_normal2) * a_normal);
        vec3 v = normalize(u_eye - world.xyz);
        // Hemisphere ambient: faces turned to the sky take its tint, faces turned down
        // the ground's, so shapes keep their volume in the shade.
        vec3 light = u_ambient * mix(u_ground_tint, u_sky_tint, n.y * 0.5 + 0.5);
        vec3 specular = vec3(0.0);
        for (int i = 0; i < LIGHTS; ++i) {
            vec3 l = -u_light_dir[i];
            float ndl = dot(n, l);
            light += u_light_color[i] * max((ndl + 0.2) / 1.2, 0.0);
            float h = max(dot(n, normalize(l + v)), 0.0);
            float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4;
            specular += u_light_color[i] * (h8 * h8 * h8) * 0.12 * step(0.0, ndl);  // h^24
        }
        float facing = 1.0 - max(dot(n, v), 0.0);
        lit = color.rgb * light + specular + facing * facing * facing * 0.10 * u_sky_tint + i_emission.rgb;
    }
    // A soft shoulder instead of a hard clip: light surfaces in full sun keep their shading.
    vec3 over = max(lit - 0.8, 0.0);
    v_lit = min(lit, 0.8) + over / (1.0 + over * 5.0);
    gl_Position = u_view_proj * world;
    // Clip w is the view depth under a perspective projection.
    v_fog = (gl_Position.w - u_fog.x) / max(u_fog.y - u_fog.x, 0.001);
}
)";

inline const char* mesh_fs = R"(
in vec3 v_lit;
in float v_fog;
in float v_alpha;
uniform vec3 u_fog_color;
out vec4 o_color;
void main() {
    o_color = vec4(mix(v_lit, u_fog_color, clamp(v_fog, 0.0, 1.0)), v_alpha);
}
)";

// The sky: one triangle over the whole screen at the far plane, drawn after the opaque
// meshes so the pixels they cover fail the depth test before any shading. A single
// large triangle lets a software rasteriser take whole blocks at once (a grid of thin
// cells cut every block, so every pixel paid the partial-coverage path, covered or
// not), and only the pixels left uncovered work out the gradient. The view ray is
// linear in screen position, so interpolating it unnormalised is exact.
inline const char* sky_vs = R"(
uniform mat3 u_basis;      // camera right, up, forward
uniform vec2 u_ray_scale;  // tan(fov / 2) × aspect, tan(fov / 2)
uniform float u_has_camera;
out vec3 v_ray;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    v_ray = u_has_camera > 0.5 ? u_basis * vec3(p * u_ray_scale, 1.0) : vec3(0.0, p.y * 0.5, 0.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* sky_fs = R"(
in vec3 v_ray;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_bottom;
uniform float u_has_camera;
out vec4 o_color;
void main() {
    float y = u_has_camera > 0.5 ? v_ray.y * inversesqrt(dot(v_ray, v_ray)) : v_ray.y;
    // One power per pixel: a software rasteriser works out both sides of a choice.
    bool up = y > 0.0;
    float t = pow(min(up ? y : -y, 1.0), up ? 0.55 : 0.45);
    o_color = vec4(mix(u_horizon, up ? u_top : u_bottom, t), 1.0);
}
)";

inline const char* shadow_vs = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_disc;
layout(location = 2) in float i_strength;
uniform mat4 u_view_proj;
out vec2 v_uv;
flat out float v_strength;
void main() {
    v_uv = a_corner;
    v_strength = i_strength;
    gl_Position = u_view_proj * vec4(i_disc.xyz + vec3(a_corner.x, 0.0, a_corner.y) * i_disc.w, 1.0);
}
)";

inline const char* shadow_fs = R"(
in vec2 v_uv;
flat in float v_strength;
out vec4 o_color;
void main() {
    float r2 = dot(v_uv, v_uv);
    float k = max(1.0 - r2, 0.0);
    float a = v_strength * k * sqrt(k);
    o_color = vec4(0.04, 0.05, 0.12, a);
}
)";

inline const char* sprite_vs = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_position_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_corner;
    v_color = i_color;
    vec3 p = i_position_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * (i_position_size.w * 0.5);
    gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

inline const char* sprite_fs = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
void main() {
    float r = length(v_uv);
    float a = v_color.a * (1.0 - smoothstep(0.55, 1.0, r));
    if (a < 0.004) discard;
    o_color = vec4(v_color.rgb * (1.15 - 0.3 * r), a);
}
)";

inline const char* text_vs = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_view_proj;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

// After glsl::sdf_coverage (gl_program.h).
inline const char* text_fs = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_atlas;
out vec4 o_color;
void main() {
    float d = texture(u_atlas, v_uv).r;
    float fill = sdf_coverage(d, 0.5, 0.0);
    float edge = sdf_coverage(d, 0.36, 0.0);
    vec3 c = mix(vec3(0.05, 0.05, 0.08), v_color.rgb, fill);
    float a = v_color.a * max(fill, edge * 0.65);
    if (a < 0.004) discard;
    o_color = vec4(c, a);
}
)";

}  // namespace nf::frontend::scene_shader
