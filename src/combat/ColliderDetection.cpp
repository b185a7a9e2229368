/*
 * Raises the soldier's alert flags when the player enters its trigger. A full soldier engages
 * through the same helper a fellow's call uses, while the other two enemy tags just use up the
 * sphere and record the sighting.
 */
#include "combat/ColliderDetection.hpp"

#include "combat/EnemyAI.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/physics/SphereCollider.hpp"

void ColliderDetection::engage() {
    auto* soldier = GetComponent<EnemyAI>();
    if (!soldier) return;
    soldier->changeAnimatorBool("playerDetected", true);
    soldier->playerDetected = true;
    soldier->alertCheck = true;
}

void ColliderDetection::OnTriggerEnter(eng::Collider& other) {
    if (!other.CompareTag("Player")) return;
    const bool full = CompareTag("Enemy");
    if (!full && !CompareTag("EnemyCrouch") && !CompareTag("EnemyPosChanger")) return;
    if (full) engage();
    // Detection happens once: the sphere goes off.
    if (auto* sphere = GetComponent<eng::SphereCollider>()) sphere->setEnabled(false);
    fellowEnemies = true;
}

void ColliderDetection::fellowEnemyCalled() {
    // Ignored until this soldier's own sphere has been entered.
    if (fellowEnemies && CompareTag("Enemy")) engage();
}
