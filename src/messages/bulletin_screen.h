#pragma once
// The bulletin screen: every bulletin filed (heard or sent here), grouped by sender.

struct Station;

// Key B: the "BLTNS" screen; a blank line separates the senders while they fit on the screen.
// Drawing it takes the new-bulletin notice away.
void showBulletins(Station& st);
// Alt-E on the bulletin screen: every bulletin is forgotten and the screen drawn again.
void eraseBulletins(Station& st);
