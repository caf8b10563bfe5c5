/* Members at the alignment of their type; aggregates rounded up. */
struct st_al {
    unsigned char  C1;
    unsigned short S;
    unsigned char  C2;
    unsigned long  LW;
    unsigned char  C3;
    void          *P;
    unsigned char  C4;
    struct {
        unsigned long  V;
        unsigned char  F;
    } G[2];
    unsigned char  C5;
    int            I;
};
#define AL (*(volatile struct st_al *)0xFFFFC000)
