/* One line of each kind: a plain register, a bit field, a union register. */
struct st_sci {
    unsigned char SMR;
};
struct st_scr {
    unsigned char wk[2];
    unsigned char TIE:1;
    unsigned char    :7;
};
union un_frc {
    unsigned short WORD;
};
#define SCI0     (*(volatile struct st_sci *)0xFFFF81A0)
#define SCI0_SCR (*(volatile struct st_scr *)0xFFFF81A0)
#define FRC      (*(volatile union un_frc *)0xFFFF92)
