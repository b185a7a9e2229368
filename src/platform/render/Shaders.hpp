/*
 * Turns meshes into lit, fogged pixels, and supplies the passes around that: depth alone, the sky
 * behind the world and the stretch of a smaller picture to full size. The world pair carries each
 * vertex into world, shadow and screen space, then picks the surface by uLook; glow, particles and
 * water return early, while the other looks share one sum of ambient, sun and highlight. The
 * shadow map must be filled before the world shader samples it, and the scene finished before the
 * upscale pair reads it. Sky and upscale build their corners from gl_VertexID and read no vertex
 * attributes.
 */
#pragma once
/// The renderer's GLSL programs (OpenGL 3.3 core), as source text.

namespace eng::shaders {

// Outputs must match the fragment shader's inputs in name and type. The normal goes through the
// model matrix's upper 3x3, which keeps it square to the surface under rotation and even scaling;
// its length may change, so the fragment shader normalizes it again. vShadow is passed on
// undivided: shadowAt divides by w and moves -1..1 to 0..1, so a shadow x of 0.5 samples the map
// at 0.75, and points outside the map count as lit.
inline constexpr const char* worldVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uShadowVP;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadow;
void main() {
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = mat3(uModel) * aNormal;
    vColor = aColor;
    vUv = aUv;
    vShadow = uShadowVP * w;
    gl_Position = uViewProj * w;
}
)";

// Looks: 0 plain, 1 ground (mud or snow by uSnow), 2 muddy road, 3 snowy road, 4 water, 5 skid marks,
// 6 glow (unlit, added), 7 unlit with its own alpha (particles), 8 see-through (lit like plain, in its colour
// alone so a model reads as one pale shape, blended by the colour's alpha).
inline constexpr const char* worldFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;
out vec4 fragColor;
uniform vec4 uColor;
uniform int uLook;
uniform float uSnow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec3 uEye;
uniform float uTime;
uniform int uShadows;
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;

// A hash of arithmetic only (no sine), cheap on software renderers.
float hash(vec2 p) {
    vec3 q = fract(vec3(p.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
float shadowAt() {
    if (uShadows == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One tap: the depth texture's linear filter already blends four comparisons.
    return texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
}
vec3 fogged(vec3 c) {
    float d = length(vWorld - uEye) * uFogDensity;
    return mix(c, uFogColor, 1.0 - exp(-d * d));
}
void main() {
    // Glows and particles fade out from their centre.
    float soft = 1.0 - min(length(vUv * 2.0 - 1.0), 1.0);
    if (uLook == 6) { fragColor = vec4(uColor.rgb * vColor.rgb * soft * soft, 1.0); return; }
    if (uLook == 7) { fragColor = vec4(fogged(uColor.rgb * vColor.rgb), uColor.a * vColor.a * min(soft * 2.5, 1.0)); return; }
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing && (uLook == 0 || uLook == 8)) n = -n;
    vec3 base = uLook == 8 ? uColor.rgb : uColor.rgb * vColor.rgb;
    vec3 view = normalize(uEye - vWorld);
    float wet = 0.0, shine = 24.0, sparkle = 0.0;
    vec2 xz = vWorld.xz;
    if (uLook == 1) {
        float detail = noise(xz * 0.31) * 0.65 + noise(xz * 2.3) * 0.35;
        if (uSnow > 0.5) {
            base = mix(base * 0.93, base, detail);
            // Steep banks lose their snow and show cold grey earth.
            base = mix(vec3(0.45, 0.48, 0.54), base, smoothstep(0.72, 0.86, n.y));
            if (hash(floor(xz * 9.0)) > 0.992) sparkle = 1.0;
        } else {
            base *= 0.72 + 0.56 * detail;
            float patch = smoothstep(0.58, 0.72, noise(xz * 0.07 + 3.0));
            base = mix(base, base * vec3(0.72, 0.66, 0.6), patch);
            wet = patch * 0.5;
        }
    } else if (uLook == 2 || uLook == 3) {
        float across = vUv.x;
        float rut = exp(-pow((across - 0.36) * 22.0, 2.0)) + exp(-pow((across - 0.64) * 22.0, 2.0));
        float grain = noise(vec2(across * 40.0, vUv.y * 6.0)) * 0.5 + noise(xz * 2.3) * 0.5;
        if (uLook == 2) {
            base *= 0.8 + 0.35 * grain;
            base = mix(base, base * 0.42, rut * 0.85);
            wet = 0.25 + rut * 0.65;
            shine = 40.0;
        } else {
            base *= 0.9 + 0.12 * grain;
            base = mix(base, base * vec3(0.66, 0.7, 0.78), rut * 0.8);
            wet = 0.12;
            if (hash(floor(xz * 10.0)) > 0.994) sparkle = 0.6;
        }
    } else if (uLook == 4) {
        vec2 ripple = vec2(noise(xz * 0.9 + uTime * 0.6), noise(xz * 0.9 - uTime * 0.5)) - 0.5;
        n = normalize(vec3(ripple.x * 0.25, 1.0, ripple.y * 0.25));
        float fres = pow(1.0 - max(dot(n, view), 0.0), 4.0);
        vec3 c = mix(base, uFogColor * 0.75, 0.15 + 0.6 * fres);
        vec3 h = normalize(uSunDir + view);
        c += uSunColor * pow(max(dot(n, h), 0.0), 180.0) * 1.5 * shadowAt();
        fragColor = vec4(fogged(c), 1.0);
        return;
    } else if (uLook == 5) {
        // Skid marks: their colour is the ground's own (dark on mud, packed grey on snow); the vertex alpha
        // is how hard the tyre slid there.
        base = uColor.rgb;
        wet = uSnow > 0.5 ? 0.05 : 0.35;
    }
    float sh = shadowAt();
    float diffuse = max(dot(n, uSunDir), 0.0) * sh;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 c = base * (ambient + uSunColor * diffuse);
    vec3 h = normalize(uSunDir + view);
    c += uSunColor * wet * pow(max(dot(n, h), 0.0), shine) * sh;
    c += uSunColor * sparkle * sh * 0.8;
    // A mark's cover grows with the slide but a light slide still shows: the square root of its strength.
    fragColor = vec4(fogged(c), uLook == 5 ? uColor.a * sqrt(vColor.a) : uLook == 8 ? uColor.a : 1.0);
}
)";

// Three vertices make one triangle larger than the screen: ids 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3), and clipping leaves exactly the screen, with vNdc running -1..1 across it. Depth
// comes out as 1, the same as a buffer cleared to 1, so the depth test has to let equal values
// pass or no sky appears.
inline constexpr const char* skyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn after the world, only where nothing else is
}
)";

// Rebuilds each pixel's view ray from the camera's axes, with uTan as the sideways and upward lean
// at the screen's edge: a tangent of 1 means 45 degrees there. Both gradients start from uHorizon,
// so no seam shows at d.y = 0; upward the zenith colour comes in fast (about 0.28 of it at d.y =
// 0.1), downward uGround is reached at d.y = -1/6. The sun is a tight disc (power 900) in a wide
// halo (power 24). Clamping s at 0 matters because pow is undefined for a negative base.
inline constexpr const char* skyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec2 uTan;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
    vec3 d = normalize(uForward + uRight * vNdc.x * uTan.x + uUp * vNdc.y * uTan.y);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, pow(d.y, 0.55)) : mix(uHorizon, uGround, min(-d.y * 6.0, 1.0));
    float s = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(s, 900.0) * 2.5 + pow(s, 24.0) * 0.18);
    fragColor = vec4(c, 1.0);
}
)";

// Position sits at location 0 as in the world shader, so the same vertex layout can feed both. For
// shadows, uViewProj must hold the matrix the world shader gets as uShadowVP, or the lookups miss
// the depths stored here.
inline constexpr const char* depthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// Empty on purpose: the depth is written from gl_Position without any help. No colour is output,
// so this suits only targets whose colour is absent or not written.
inline constexpr const char* depthFragment = R"(#version 330 core
void main() {}
)";

// The scene drawn below full size, stretched over the target with the texture's linear filter.
inline constexpr const char* upscaleVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1);  // a strip of two triangles over the whole target
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One sample per target pixel, with vUv going from (0, 0) at the bottom left to (1, 1) at the top
// right. Alpha is copied too, so blending must be off for a plain copy.
inline constexpr const char* upscaleFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
void main() { fragColor = texture(uScene, vUv); }
)";

}  // namespace eng::shaders
