#pragma once
// A ray's exact meeting with the shapes colliders make most: boxes, spheres and capsules.

class btCollisionShape;
class btTransform;
class btVector3;

namespace eng {

/// Meets a ray with one box, sphere or capsule shape exactly, in the shape's own frame.
class ShapeRay {
public:
    enum class Answer { Miss, Hit, NotMine };

    /// Whether `shape` is one this class answers (a box, a sphere or a capsule on any axis).
    static bool answers(const btCollisionShape& shape);

    /// The ray from `from` to `to` against `shape` placed at `pose`: Hit with the fraction along the ray
    /// (0..1) and the outward unit normal in world space where it enters the shape, Miss when it does not
    /// (a ray that starts inside meets nothing), NotMine for a shape this class does not answer.
    static Answer cast(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                       const btVector3& to, float& fraction, btVector3& normal);
};

}  // namespace eng
